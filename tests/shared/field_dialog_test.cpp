/*
 * Tests for the field dialog, run through EditField with a FieldDialogDriver whose action gets a
 * FieldDialogPage while the dialog is open. Each test builds a Tfield_item and installs the action
 * before calling EditField. It then checks the answer, the item as it stands afterwards, and,
 * where asked, that the action ran (done) and that no dialog stayed open (leftOpen). Table-driven
 * cases cover what the dialog shows on opening and what it stores on closing. Further tests cover
 * Enter and focus order, filtering of the name box, and text limits counted in UTF-16 units. The
 * PrintTo overloads make gtest print items and states readably when a comparison fails.
 */
#include "field_dialog.h"
#include "field_dialog_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <ostream>

namespace tessaly {

// gtest uses this when an EXPECT_EQ on two items fails. It prints flags, name, type with length
// and decimals, the three texts and both ticks instead of raw bytes.
void PrintTo(const Tfield_item &f, std::ostream *out)
{
    *out << "{Flags " << f.Flags << ", " << f.Name.toStdString() << ", " << f.FieldType.toStdString() << "("
         << f.Length << "," << f.Decimals << "), default '" << f.DefaultValue.toStdString() << "', check '"
         << f.Check.toStdString() << "', note '" << f.Note.toStdString() << "', not null " << f.NotNull
         << ", primary key " << f.PrimaryKey << "}";
}

namespace test {

// Failure output for a dialog state: the values shown, then each enabled flag, then the reason
// text. A mismatch in any one control can then be found from the message alone.
void PrintTo(const FieldDialogState &s, std::ostream *out)
{
    *out << "{" << s.name.toStdString() << ", type '" << s.type.toStdString() << "', " << s.length << ","
         << s.decimals << ", '" << s.defaultValue.toStdString() << "', '" << s.check.toStdString() << "', '"
         << s.note.toStdString() << "', pk " << s.primaryKey << ", not null " << s.notNull << "; enabled: name "
         << s.nameEnabled << " type " << s.typeEnabled << " length " << s.lengthEnabled << " decimals "
         << s.decimalsEnabled << " texts " << s.textsEnabled << " pk " << s.primaryKeyEnabled << " not null "
         << s.notNullEnabled << " ok " << s.okEnabled << "; reason '" << s.reason.toStdString() << "'}";
}

} // namespace test
} // namespace tessaly

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Short names for the item's flag bits, combined with | in the cases below, for example kRows |
// kAdded.
constexpr int kHasPk = Tfield_item::kHasPrimaryKey;
constexpr int kNew = Tfield_item::kNewField;
constexpr int kRows = Tfield_item::kTableHasRows;
constexpr int kAdded = Tfield_item::kAddedField;
// Compared with EXPECT_EQ against the state's reason, so it must match the dialog's text character
// for character.
const QString kNeedsDefault = QStringLiteral("The table holds rows: a NOT NULL field needs a default value for them.");

// Sets only flags, name, type, length and decimals, and leaves the rest at Tfield_item's defaults.
// The tests compare whole items, so those defaults also stand for untouched texts and ticks.
Tfield_item Existing(int flags, const QString &name, const QString &type, int length = 0, int decimals = 0)
{
    Tfield_item item;
    item.Flags = flags;
    item.Name = name;
    item.FieldType = type;
    item.Length = length;
    item.Decimals = decimals;
    return item;
}

// What the designer passes for "Add new field".
Tfield_item NewField(int flags)
{
    // The first opening case expects OK disabled here because the name is empty.
    return Existing(kNew | flags, QString(), "VARCHAR", 8);
}

// Every text box and the NOT NULL tick hold a value, so each one can be changed and compared.
Tfield_item Amount()
{
    Tfield_item item = Existing(0, "AMOUNT", "NUMERIC", 10, 2);
    item.DefaultValue = "0";
    item.Check = "AMOUNT >= 0";
    item.Note = "money";
    item.NotNull = true;
    return item;
}

// Takes the item by value and returns the changed copy, so a shared base such as amount stays
// intact for later cases.
template <class F> Tfield_item With(Tfield_item item, F change)
{
    change(item);
    return item;
}

// Opens the dialog on item, records what it shows and cancels it.
FieldDialogState Shown(const Tfield_item &item)
{
    FieldDialogState shown;
    // The action runs inside EditField, while shown is still alive, and fills it by reference.
    FieldDialogDriver driver([&](FieldDialogPage &page) {
        shown = page.state();
        page.pressCancel();
    });
    Tfield_item edited = item;
    // Cancel must answer false even though a change is required, and must leave the item exactly
    // as it was.
    EXPECT_FALSE(EditField(nullptr, true, edited));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(edited, item);
    return shown;
}

// One opening case: a description for the failure message, the item handed to the dialog and the
// state the dialog must show.
struct Opening {
    const char *what;
    Tfield_item item;
    FieldDialogState shown;
};

TEST(FieldDialog, opens_with_the_values_and_restrictions_of_the_field)
{
    // The name is 30 units and the check 89, longer than the boxes accept when typed (the name box
    // keeps 24). They check that loaded texts are not cut.
    const QString longName(30, u'N');
    const QString longCheck = "LENGTH(X) < 10 AND " + QString(70, u'Y');
    // Each expected state lists only the members it expects set; the rest take FieldDialogState's
    // defaults, so an omitted flag is expected at its default. Designated initializers must follow
    // the members' declaration order.
    const Opening cases[] = {
        {"new field: VARCHAR of length 8, OK waits for a name", NewField(0),
         {.type = "VARCHAR", .length = 8, .nameEnabled = true, .typeEnabled = true, .lengthEnabled = true,
          .textsEnabled = true, .primaryKeyEnabled = true, .notNullEnabled = true}},
        {"new field beside a primary key, in a table with rows: NOT NULL may be asked for", NewField(kHasPk | kRows),
         {.type = "VARCHAR", .length = 8, .nameEnabled = true, .typeEnabled = true, .lengthEnabled = true,
          .textsEnabled = true, .notNullEnabled = true}},
        {"a NOT NULL field new to a table with rows waits for a default and says so",
         With(NewField(kRows), [](auto &f) {
             f.Name = "Q";
             f.NotNull = true;
         }),
         {.name = "Q", .type = "VARCHAR", .length = 8, .notNull = true, .nameEnabled = true, .typeEnabled = true,
          .lengthEnabled = true, .textsEnabled = true, .primaryKeyEnabled = true, .notNullEnabled = true,
          .reason = kNeedsDefault}},
        {"a field listed earlier for a table with rows may be NOT NULL with its default",
         With(Existing(kRows | kAdded, "Q", "VARCHAR", 8), [](auto &f) {
             f.NotNull = true;
             f.DefaultValue = "x";
         }),
         {.name = "Q", .type = "VARCHAR", .length = 8, .defaultValue = "x", .notNull = true, .nameEnabled = true,
          .typeEnabled = true, .lengthEnabled = true, .textsEnabled = true, .primaryKeyEnabled = true,
          .notNullEnabled = true, .okEnabled = true}},
        {"a NOT NULL field of the table itself keeps its tick; no default asked",
         With(Existing(kRows, "Q", "TEXT"), [](auto &f) { f.NotNull = true; }),
         {.name = "Q", .type = "TEXT", .notNull = true, .nameEnabled = true, .typeEnabled = true,
          .textsEnabled = true, .primaryKeyEnabled = true, .okEnabled = true}},
        {"the primary-key field itself can only be looked at; its tick is cleared",
         With(Existing(kHasPk, "ID", "INTEGER"), [](auto &f) { f.PrimaryKey = f.NotNull = true; }),
         {.name = "ID", .type = "INTEGER", .notNull = true, .notNullEnabled = true}},
        {"a primary key without rows elsewhere is read-only as well",
         With(Existing(0, "ID", "integer"), [](auto &f) { f.PrimaryKey = true; }),
         {.name = "ID", .type = "INTEGER", .primaryKey = true, .primaryKeyEnabled = true,
          .notNullEnabled = true}},
        {"VARCHAR of a table with rows keeps its type, not its length", Existing(kRows, "A", "varchar", 32),
         {.name = "A", .type = "VARCHAR", .length = 32, .nameEnabled = true, .lengthEnabled = true,
          .textsEnabled = true, .primaryKeyEnabled = true, .okEnabled = true}},
        {"BLOB of a table with rows keeps its type", Existing(kRows | kHasPk, "B", "Blob"),
         {.name = "B", .type = "BLOB", .nameEnabled = true, .textsEnabled = true, .okEnabled = true}},
        {"INTEGER(5) of a table with rows may change type; its length shows as declared",
         Existing(kRows, "N", "INTEGER", 5),
         {.name = "N", .type = "INTEGER", .length = 5, .nameEnabled = true, .typeEnabled = true,
          .textsEnabled = true, .primaryKeyEnabled = true, .okEnabled = true}},
        {"a type the list lacks is offered as declared, its length kept", Existing(0, "F", "decimal", 10, 2),
         {.name = "F", .type = "decimal", .length = 10, .decimals = 2, .nameEnabled = true, .typeEnabled = true,
          .textsEnabled = true, .primaryKeyEnabled = true, .notNullEnabled = true, .okEnabled = true}},
        {"a field declared without a type says so and may be confirmed", Existing(kRows, "A", ""),
         {.name = "A", .type = "(no type)", .nameEnabled = true, .typeEnabled = true, .textsEnabled = true,
          .primaryKeyEnabled = true, .okEnabled = true}},
        {"NUMERIC keeps length and decimals", Existing(0, "P", "NUMERIC", 10, 2),
         {.name = "P", .type = "NUMERIC", .length = 10, .decimals = 2, .nameEnabled = true, .typeEnabled = true,
          .lengthEnabled = true, .decimalsEnabled = true, .textsEnabled = true, .primaryKeyEnabled = true,
          .notNullEnabled = true, .okEnabled = true}},
        {"VARCHAR declared without a length shows none", Existing(0, "V", "VARCHAR", 0, 3),
         {.name = "V", .type = "VARCHAR", .decimals = 3, .nameEnabled = true, .typeEnabled = true,
          .lengthEnabled = true, .textsEnabled = true, .primaryKeyEnabled = true, .notNullEnabled = true,
          .okEnabled = true}},
        {"numbers beyond the ranges are held at their ends", Existing(0, "P", "NUMERIC", 5000, 9),
         {.name = "P", .type = "NUMERIC", .length = 1024, .decimals = 4, .nameEnabled = true, .typeEnabled = true,
          .lengthEnabled = true, .decimalsEnabled = true, .textsEnabled = true, .primaryKeyEnabled = true,
          .notNullEnabled = true, .okEnabled = true}},
        {"texts read from a table longer than may be typed are shown whole",
         With(Existing(0, longName, "TEXT"), [&](auto &f) { f.Check = longCheck; }),
         {.name = longName, .type = "TEXT", .check = longCheck, .nameEnabled = true, .typeEnabled = true,
          .textsEnabled = true, .primaryKeyEnabled = true, .notNullEnabled = true, .okEnabled = true}},
    };
    // Each case opens its own dialog through Shown; the description goes into the failure message.
    for (const Opening &c : cases)
        EXPECT_EQ(Shown(c.item), c.shown) << c.what;
}

// One closing case: the item before, the requireChange argument, the action run in the open
// dialog, the expected answer and the expected item after.
struct Outcome {
    const char *what;
    Tfield_item before;
    bool requireChange;
    FieldDialogDriver::Action act;
    bool answer;
    Tfield_item after;
};

// In these cases, texts that differ only in blanks or letter case do not count as a change when
// one is required. They are stored as typed when a change counts or none is required.
TEST(FieldDialog, answers_and_stores_what_the_user_changed)
{
    const Tfield_item amount = Amount();
    // The leading blank in the name checks that, with no change required, OK stores the field
    // untouched.
    const Tfield_item padded = With(amount, [](auto &f) { f.Name = " amount"; });
    // The name (30), check (80) and note (70) are all longer than the boxes accept when typed; the
    // case ticking NOT NULL checks that they come back uncut.
    const Tfield_item longTexts = With(Existing(0, QString(30, u'N'), "TEXT"), [](auto &f) {
        f.Check = QString(80, u'C');
        f.Note = QString(70, u'n');
    });
    const Outcome cases[] = {
        {"a changed note counts", amount, true,
         [](FieldDialogPage &p) {
             p.retype(p.note(), "money, net");
             p.pressOk();
         },
         true, With(amount, [](auto &f) { f.Note = "money, net"; })},
        {"a name changed in letter case only does not", amount, true,
         [](FieldDialogPage &p) {
             // Only letter case differs from "AMOUNT", so the answer is false and the item keeps
             // its old name.
             p.retype(p.name(), "amount");
             p.pressOk();
         },
         false, amount},
        {"texts changed in blanks and case only do not", amount, true,
         [](FieldDialogPage &p) {
             p.retype(p.defaultValue(), " 0 ");
             p.retype(p.check(), "amount >= 0  ");
             p.retype(p.note(), " MONEY");
             p.pressOk();
         },
         false, amount},
        {"without the need of a change, OK stores the field as shown, blanks and all", padded, false,
         [](FieldDialogPage &p) { p.pressOk(); }, true, padded},
        {"a new type takes the number boxes with it", amount, true,
         [](FieldDialogPage &p) {
             // chooseType reports whether the type could be chosen. Once INTEGER is chosen, both
             // number boxes are disabled and the stored length and decimals become 0.
             EXPECT_TRUE(p.chooseType("INTEGER"));
             EXPECT_FALSE(p.length()->isEnabled());
             EXPECT_FALSE(p.decimals()->isEnabled());
             p.pressOk();
         },
         true, With(amount, [](auto &f) {
             f.FieldType = "INTEGER";
             f.Length = f.Decimals = 0;
         })},
        {"a VARCHAR declared without a length keeps none when the note changes", Existing(0, "V", "VARCHAR"), true,
         [](FieldDialogPage &p) {
             p.retype(p.note(), "free");
             p.pressOk();
         },
         true, With(Existing(0, "V", "VARCHAR"), [](auto &f) { f.Note = "free"; })},
        {"FLOAT(8) keeps its length when the note changes", Existing(0, "F", "FLOAT", 8), true,
         [](FieldDialogPage &p) {
             p.retype(p.note(), "approx");
             p.pressOk();
         },
         true, With(Existing(0, "F", "FLOAT", 8), [](auto &f) { f.Note = "approx"; })},
        {"a length cleared to 0 by the user comes back as 8", Existing(0, "V", "VARCHAR", 12), true,
         [](FieldDialogPage &p) {
             p.length()->setValue(0);
             p.pressOk();
         },
         true, Existing(0, "V", "VARCHAR", 8)},
        {"a type from outside the list stays when the note changes", Existing(0, "F", "Char", 2), true,
         [](FieldDialogPage &p) {
             p.retype(p.note(), "code");
             p.pressOk();
         },
         true, With(Existing(0, "F", "Char", 2), [](auto &f) { f.Note = "code"; })},
        {"a field without a type keeps none when the note changes", Existing(kRows, "a", ""), true,
         [](FieldDialogPage &p) {
             p.retype(p.note(), "loose");
             p.pressOk();
         },
         true, With(Existing(kRows, "a", ""), [](auto &f) { f.Note = "loose"; })},
        {"a type from outside the list may give way to a listed one", Existing(0, "F", "BOOLEAN"), true,
         [](FieldDialogPage &p) {
             // The item had length 0, yet the length box shows 8 once NUMERIC is chosen, and that
             // 8 is stored.
             EXPECT_TRUE(p.chooseType("NUMERIC"));
             EXPECT_EQ(p.length()->value(), 8);
             EXPECT_TRUE(p.ok()->isEnabled());
             p.pressOk();
         },
         true, Existing(0, "F", "NUMERIC", 8)},
        {"a length cleared to 0 is stored as 8", Existing(0, "V", "VARCHAR", 32), true,
         [](FieldDialogPage &p) {
             p.retype(p.length(), 0);
             p.pressOk();
         },
         true, Existing(0, "V", "VARCHAR", 8)},
        {"a blank name keeps OK from answering", amount, false,
         [](FieldDialogPage &p) {
             // An empty name disables OK, and pressing it anyway leaves the dialog open; only
             // Cancel closes it, answering false.
             p.retype(p.name(), "");
             EXPECT_FALSE(p.ok()->isEnabled());
             p.pressOk();
             EXPECT_TRUE(p.dialog()->isVisible());
             p.pressCancel();
         },
         false, amount},
        {"Cancel drops the changes", amount, true,
         [](FieldDialogPage &p) {
             p.retype(p.note(), "other");
             p.pressCancel();
         },
         false, amount},
        {"Escape drops the changes", amount, true,
         [](FieldDialogPage &p) {
             p.retype(p.defaultValue(), "7");
             // Escape must close like Cancel: answer false, with the new default not stored.
             p.pressKey(Qt::Key_Escape);
         },
         false, amount},
        {"a new field stores its texts as typed", NewField(0), true,
         [](FieldDialogPage &p) {
             p.retype(p.name(), "qty");
             EXPECT_TRUE(p.chooseType("INTEGER"));
             // The blanks around 5 are kept in the stored default, and the lower-case name is
             // stored as typed.
             p.retype(p.defaultValue(), "  5 ");
             p.setTicked(p.notNull(), true);
             p.pressOk();
         },
         true, With(Existing(kNew, "qty", "INTEGER"), [](auto &f) {
             f.DefaultValue = "  5 ";
             f.NotNull = true;
         })},
        {"a new NOT NULL field of a table with rows is refused until it has a default", NewField(kRows), true,
         [](FieldDialogPage &p) {
             p.retype(p.name(), "qty");
             EXPECT_TRUE(p.chooseType("INTEGER"));
             p.setTicked(p.notNull(), true);
             // Ticking NOT NULL with no default in a table with rows sets the reason, and OK does
             // not close the dialog.
             EXPECT_EQ(p.state().reason, kNeedsDefault);
             p.pressOk();
             EXPECT_TRUE(p.dialog()->isVisible());
             // A default of blanks only still counts as none. Typing 0 clears the reason and lets
             // OK through.
             p.retype(p.defaultValue(), " ");
             EXPECT_FALSE(p.ok()->isEnabled()) << "a blank default is none";
             p.retype(p.defaultValue(), "0");
             EXPECT_EQ(p.state().reason, QString());
             p.pressOk();
         },
         true, With(Existing(kNew | kRows, "qty", "INTEGER"), [](auto &f) {
             f.DefaultValue = "0";
             f.NotNull = true;
         })},
        {"a NOT NULL field listed earlier cannot lose its default",
         With(Existing(kRows | kAdded, "q", "TEXT"),
              [](auto &f) {
                  f.NotNull = true;
                  f.DefaultValue = "x";
              }),
         true,
         [](FieldDialogPage &p) {
             // Emptying the default of a NOT NULL field already listed brings the reason back.
             // Unticking NOT NULL is what lets OK close, storing the field with no default and no
             // tick.
             p.retype(p.defaultValue(), "");
             EXPECT_EQ(p.state().reason, kNeedsDefault);
             p.pressOk();
             EXPECT_TRUE(p.dialog()->isVisible());
             p.setTicked(p.notNull(), false);
             p.pressOk();
         },
         true, Existing(kRows | kAdded, "q", "TEXT")},
        {"texts longer than may be typed survive another change", longTexts, true,
         [](FieldDialogPage &p) {
             p.setTicked(p.notNull(), true);
             p.pressOk();
         },
         true, With(longTexts, [](auto &f) { f.NotNull = true; })},
        {"the primary key of a table with rows cannot be confirmed",
         With(Existing(kHasPk | kRows, "ID", "INTEGER"), [](auto &f) { f.PrimaryKey = true; }), false,
         [](FieldDialogPage &p) {
             // The primary key of a table with rows is read-only: the typed name does not take
             // (the box still reads ID) and OK does not close. With no change required, Cancel
             // still answers false.
             p.retype(p.name(), "X");
             p.setTicked(p.notNull(), true);
             p.pressOk();
             EXPECT_TRUE(p.dialog()->isVisible());
             EXPECT_EQ(p.name()->text(), "ID");
             p.pressCancel();
         },
         false, With(Existing(kHasPk | kRows, "ID", "INTEGER"), [](auto &f) { f.PrimaryKey = true; })},
    };
    // Each case gets a fresh driver and its own copy of the item. The answer, the stored item,
    // that the action ran, and that no dialog stayed open are all checked.
    for (const Outcome &c : cases) {
        Tfield_item item = c.before;
        FieldDialogDriver driver(c.act);
        EXPECT_EQ(EditField(nullptr, c.requireChange, item), c.answer) << c.what;
        EXPECT_EQ(item, c.after) << c.what;
        EXPECT_TRUE(driver.done()) << c.what;
        EXPECT_EQ(driver.leftOpen(), 0) << c.what;
    }
}

// A descendant of the control counts too, since a control such as a spin box may hand focus to an
// inner widget.
bool HasFocus(QDialog *dialog, QWidget *control)
{
    QWidget *focus = dialog->focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// From type on, Enter moves focus to the next control. In the name box, Enter closes the dialog
// with OK.
TEST(FieldDialog, enter_moves_on_except_in_the_name_box_where_it_confirms)
{
    Tfield_item item = Amount();
    FieldDialogDriver driver([](FieldDialogPage &p) {
        const std::vector<QWidget *> order = {p.type(), p.length(),     p.decimals(), p.defaultValue(), p.check(),
                                              p.note(), p.primaryKey(), p.notNull(),  p.ok()};
        // Stops one short of the end because each step checks the control after it. Odd steps
        // press Return and even steps keypad Enter, so both keys are tried: step 0 presses keypad
        // Enter in type and expects focus in length.
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            order[i]->setFocus();
            if (i % 2)
                p.pressKey(Qt::Key_Return);
            else
                p.pressKey(Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_TRUE(HasFocus(p.dialog(), order[i + 1])) << order[i]->objectName().toStdString();
        }
        EXPECT_TRUE(p.dialog()->isVisible());
        p.retype(p.name(), "total");
        // Only the name box confirms on Enter, so here the dialog must close and EditField answer
        // true with the new name.
        p.pressKey(Qt::Key_Enter);
        EXPECT_FALSE(p.dialog()->isVisible());
    });
    EXPECT_TRUE(EditField(nullptr, true, item));
    EXPECT_EQ(item.Name, "total");
    EXPECT_EQ(driver.leftOpen(), 0);
}

TEST(FieldDialog, name_box_takes_name_characters_only)
{
    Tfield_item item = NewField(0);
    FieldDialogDriver driver([](FieldDialogPage &p) {
        // Only abc_1Z survives; the blanks, the hyphen and the escaped characters are dropped as
        // they are typed.
        p.retype(p.name(), QString::fromUtf8("a b-c_1\xC3\xA9\xF0\x9F\x98\x80Z"));
        EXPECT_EQ(p.name()->text(), "abc_1Z");
        // From abc_1Z with the cursor at the end: Backspace drops Z, Left moves before 1, and
        // Delete drops 1, leaving abc_.
        p.pressKey(Qt::Key_Backspace);
        p.pressKey(Qt::Key_Left);
        p.pressKey(Qt::Key_Delete);
        EXPECT_EQ(p.name()->text(), "abc_");
        // Text committed by an input method goes through the same filter, so of the committed
        // string only 9 is appended.
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8("\xC3\xA9 9"));
        QApplication::sendEvent(p.name(), &composed);
        EXPECT_EQ(p.name()->text(), "abc_9");
        p.pressOk();
    });
    EXPECT_TRUE(EditField(nullptr, true, item));
    EXPECT_EQ(item.Name, "abc_9");
}

// The limits count UTF-16 units; a character that no longer fits whole is
// left out rather than halved.
TEST(FieldDialog, limits_cut_typed_and_pasted_text_between_characters)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    Tfield_item item = NewField(0);
    FieldDialogDriver driver([&](FieldDialogPage &p) {
        // The name box keeps 24 of the 30 units typed.
        p.retype(p.name(), QString(30, u'x'));
        EXPECT_EQ(p.name()->text(), QString(24, u'x'));
        // The face does not fit whole after 63 units, so it is left out rather than halved.
        p.retype(p.note(), QString(63, u'n') + face);
        EXPECT_EQ(p.note()->text(), QString(63, u'n'));
        p.retype(p.check(), QString(61, u'c'));
        // Writes to the application clipboard so that paste has known content.
        QApplication::clipboard()->setText("ab" + face + "cd");
        p.check()->paste();
        // ab fits after 61 units and the face does not. Nothing after it is pasted, so cd is lost
        // as well.
        EXPECT_EQ(p.check()->text(), QString(61, u'c') + "ab");
        // The default box keeps 64 of the 70 units typed.
        p.retype(p.defaultValue(), QString(70, u'd'));
        EXPECT_EQ(p.defaultValue()->text(), QString(64, u'd'));
        // Two faces fit within the limit and are kept whole, and the stored default holds both.
        p.retype(p.defaultValue(), face + face);
        EXPECT_EQ(p.defaultValue()->text(), face + face);
        p.pressOk();
    });
    EXPECT_TRUE(EditField(nullptr, true, item));
    EXPECT_EQ(item.Note, QString(63, u'n'));
    EXPECT_EQ(item.DefaultValue, face + face);
}

} // namespace
