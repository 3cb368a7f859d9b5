/*
 * Tests for the index editor, run through a ModalDriver on the fixture's CUSTOMERS table, whose
 * fields are ID, NAME, CITY and ZIP, and its index on NAME. Each test calls EditIndex with steps
 * that tick fields, type the name, move fields with the spin and press OK, Cancel or Escape. It
 * then checks the returned flag and the stored index, or that the model bytes match m_before. The
 * field list shows the index's fields ticked and first in slot order, then the other fields in
 * table order. One test also carries an index through the generated script into a SQLite database.
 */
#include "small_editors_fixture.h"

#include "editors/index_editor.h"
#include "editors/index_editor_dialog.h"
#include "model_file.h"
#include "modal_driver.h"
#include "script_gen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace tessaly::test {
namespace {

// Uses EXPECT rather than ASSERT, so a control that is not found is reported by name and the
// caller still gets the null pointer back.
template <class T> T *Control(QWidget &dialog, const char *name)
{
    T *control = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The field list has one checkable item per table field; a tick means the field is in the index.
QListWidget *Fields(TfIndexDef &dialog) { return Control<QListWidget>(dialog, "eSelFields"); }
// Whether this button is enabled is how the tests see whether OK is currently allowed.
QPushButton *OkButton(TfIndexDef &dialog) { return Control<QPushButton>(dialog, "BitBtn1"); }

// The list as "NAME" or "NAME+" (ticked), in order.
QStringList ListShown(TfIndexDef &dialog)
{
    QStringList shown;
    QListWidget *list = Fields(dialog);
    for (int row = 0; row < list->count(); ++row)
        shown.append(list->item(row)->text() + (list->item(row)->checkState() == Qt::Checked ? QStringLiteral("+") : QString()));
    return shown;
}

void SetTicked(TfIndexDef &dialog, const QString &field, bool ticked)
{
    const auto found = Fields(dialog)->findItems(field, Qt::MatchExactly);
    // An ASSERT in a void helper only returns from the helper, so the test goes on after reporting
    // the missing or duplicated field.
    ASSERT_EQ(found.size(), 1) << field.toStdString();
    found.front()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void Select(TfIndexDef &dialog, int row)
{
    // The spin moves the current row, so every move is preceded by a Select.
    Fields(dialog)->setCurrentRow(row);
}

void TypeName(TfIndexDef &dialog, const QString &keys)
{
    QLineEdit *name = Control<QLineEdit>(dialog, "eIxName");
    name->setFocus();
    name->selectAll();
    // The old name is cleared with Delete and the new one is typed key by key, so it passes
    // through the name field's key filter and length limit, unlike setText.
    QTest::keyClick(name, Qt::Key_Delete);
    TypeText(name, keys);
}

std::array<int32_t, kIndexSlots> Slots(std::initializer_list<int32_t> ids)
{
    // Slots beyond the given ids stay zero, which is the form index().fieldIds is compared in.
    std::array<int32_t, kIndexSlots> slots{};
    std::copy(ids.begin(), ids.end(), slots.begin());
    return slots;
}

class IndexEditor : public SmallEditors {
protected:
    // Opens the editor on the fixture's index, runs steps in it and answers
    // what the editor returned.
    bool run(const std::function<void(TfIndexDef &)> &steps)
    {
        ModalDriver<TfIndexDef> driver(steps);
        const bool ok = EditIndex(nullptr, table(), index());
        EXPECT_TRUE(driver.ran());
        // Records whether the driver found the dialog still open when the editor returned.
        m_leftOpen = driver.leftOpen();
        return ok;
    }
    bool m_leftOpen = false;
};

TEST_F(IndexEditor, opens_with_its_controls_and_the_index_fields_first_in_slot_order)
{
    // A stale id (a deleted field) sits between two live ones.
    index().fieldIds = Slots({kCity, 4242, kId});
    index().unique = 1;
    const bool ok = run([](TfIndexDef &dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"  Index on CUSTOMERS");
        EXPECT_EQ(ListShown(dialog), QStringList({"CITY+", "ID+", "NAME", "ZIP"}));
        EXPECT_EQ(Control<QLineEdit>(dialog, "eIxName")->text(), u"ix_customers_1");
        EXPECT_EQ(Control<QPlainTextEdit>(dialog, "eIxComment")->toPlainText(), u"by name");
        EXPECT_TRUE(Control<QCheckBox>(dialog, "eUnique")->isChecked());
        EXPECT_EQ(Control<QCheckBox>(dialog, "eUnique")->text(), u"Unique Index");
        EXPECT_EQ(Control<MoveSpin>(dialog, "spin")->toolTip(), u"Move field (up/down)");
        EXPECT_EQ(Control<QPushButton>(dialog, "BitBtn2")->text(), u"Cancel");
        EXPECT_EQ(OkButton(dialog)->text(), u"OK");
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels.append(label->text());
        EXPECT_TRUE(labels.contains(u"Index name") && labels.contains(u"Comment:") && labels.contains(u"Select fields:"))
            << labels.join(u',').toStdString();
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    // The stale id is gone, and "unique" is stored the editor's way.
    EXPECT_EQ(index().fieldIds, Slots({kCity, kId}));
    // A unique flag of 1 is written back as -1 after OK.
    EXPECT_EQ(index().unique, -1);
}

TEST_F(IndexEditor, ok_needs_a_name_and_a_ticked_field)
{
    struct Case {
        const char *name;
        std::vector<const char *> ticked;
        bool enabled;
    };
    const Case cases[] = {
        {"ix_a", {"NAME"}, true},
        {"ix_a", {}, false},
        {"", {"NAME", "ZIP"}, false},
        {"   ", {"NAME"}, false},
        {"  b ", {"ZIP"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // m_before is refreshed per case because an earlier enabled case already changed the
        // index.
        m_before = ModelBytes(m_model);
        const bool ok = run([&c](TfIndexDef &dialog) {
            for (const char *field : {"ID", "NAME", "CITY", "ZIP"})
                SetTicked(dialog, QString::fromLatin1(field), false);
            for (const char *field : c.ticked)
                SetTicked(dialog, QString::fromLatin1(field), true);
            // Pasted text escapes the key filter; blanks may come with it.
            Control<QLineEdit>(dialog, "eIxName")->setText(QString::fromLatin1(c.name));
            EXPECT_EQ(OkButton(dialog)->isEnabled(), c.enabled);
            // OK refused, whichever way it comes, keeps the dialog open.
            dialog.accept();
            EXPECT_EQ(dialog.isVisible(), !c.enabled);
        });
        EXPECT_EQ(ok, c.enabled);
        if (!c.enabled) {
            EXPECT_TRUE(modelUnchanged());
        }
    }
}

TEST_F(IndexEditor, the_spin_moves_the_selected_field_with_its_tick)
{
    struct Case {
        int row;
        int key; // on the spin
        QStringList expected;
        int selected;
    };
    // Opened on the index of NAME: NAME+, ID, CITY, ZIP.
    const Case cases[] = {
        {0, Qt::Key_Down, {"ID", "NAME+", "CITY", "ZIP"}, 1},
        {2, Qt::Key_Up, {"NAME+", "CITY", "ID", "ZIP"}, 1},
        {0, Qt::Key_Up, {"NAME+", "ID", "CITY", "ZIP"}, 0},
        {3, Qt::Key_Down, {"NAME+", "ID", "CITY", "ZIP"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        run([&c](TfIndexDef &dialog) {
            EXPECT_EQ(ListShown(dialog), QStringList({"NAME+", "ID", "CITY", "ZIP"}));
            Select(dialog, c.row);
            auto *spin = Control<MoveSpin>(dialog, "spin");
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key(c.key));
            EXPECT_EQ(ListShown(dialog), c.expected);
            EXPECT_EQ(Fields(dialog)->currentRow(), c.selected);
        });
        EXPECT_TRUE(modelUnchanged());
    }
}

TEST_F(IndexEditor, a_single_field_does_not_move)
{
    table().fields.resize(1);
    index().fieldIds = Slots({kId});
    run([](TfIndexDef &dialog) {
        Select(dialog, 0);
        // With a single row both directions are no-ops and the selection stays on row 0.
        Control<MoveSpin>(dialog, "spin")->stepBy(-1);
        Control<MoveSpin>(dialog, "spin")->stepBy(1);
        EXPECT_EQ(ListShown(dialog), QStringList({"ID+"}));
        EXPECT_EQ(Fields(dialog)->currentRow(), 0);
    });
}

TEST_F(IndexEditor, ok_writes_the_chosen_name_comment_uniqueness_and_field_order)
{
    const bool ok = run([](TfIndexDef &dialog) {
        // Only name characters are taken; Enter moves on without closing.
        TypeName(dialog, QStringLiteral("ix zip-city_2é"));
        QTest::keyClick(Control<QLineEdit>(dialog, "eIxName"), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        auto *comment = Control<QPlainTextEdit>(dialog, "eIxComment");
        comment->setPlainText(QStringLiteral("two\nlines"));
        SetTicked(dialog, QStringLiteral("ZIP"), true);
        SetTicked(dialog, QStringLiteral("CITY"), true);
        SetTicked(dialog, QStringLiteral("NAME"), false);
        // After the ticks the list is NAME, ID, CITY+, ZIP+. Three steps up bring ZIP from row 3
        // to the top, giving the order checked below.
        Select(dialog, 3); // ZIP to the top
        for (int step = 0; step < 3; ++step)
            Control<MoveSpin>(dialog, "spin")->stepBy(1);
        EXPECT_EQ(ListShown(dialog), QStringList({"ZIP+", "NAME", "ID", "CITY+"}));
        Control<QCheckBox>(dialog, "eUnique")->setFocus();
        QTest::keyClick(Control<QCheckBox>(dialog, "eUnique"), Qt::Key_Space);
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    });
    ASSERT_TRUE(ok);
    EXPECT_FALSE(m_leftOpen);
    EXPECT_EQ(index().name, u"ixzipcity_2");
    EXPECT_EQ(index().comment, u"two\r\nlines");
    EXPECT_EQ(index().unique, -1);
    // Only ticked fields are stored, in list order: ZIP and then CITY. The unticked NAME drops
    // out, and the id and table id stay unchanged.
    EXPECT_EQ(index().fieldIds, Slots({kZip, kCity}));
    EXPECT_EQ(index().id, 600);
    EXPECT_EQ(index().tableId, 500);
}

TEST_F(IndexEditor, cancel_and_escape_leave_the_model_file_byte_for_byte)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        const bool ok = run([escape](TfIndexDef &dialog) {
            TypeName(dialog, QStringLiteral("changed"));
            Control<QPlainTextEdit>(dialog, "eIxComment")->setPlainText(QStringLiteral("changed"));
            SetTicked(dialog, QStringLiteral("ZIP"), true);
            Select(dialog, 3);
            Control<MoveSpin>(dialog, "spin")->stepBy(1);
            Control<QCheckBox>(dialog, "eUnique")->setChecked(true);
            if (escape)
                QTest::keyClick(Fields(dialog), Qt::Key_Escape);
            else
                QTest::mouseClick(Control<QPushButton>(dialog, "BitBtn2"), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(modelUnchanged());
    }
}

TEST_F(IndexEditor, names_keep_to_their_limit_when_typed_but_stay_whole_when_loaded)
{
    const QString fromFile = QStringLiteral("ix_") + QString(40, u'n');
    index().name = fromFile;
    // A 43-character name read from the model is kept whole when the dialog is accepted without
    // editing.
    ASSERT_TRUE(run([](TfIndexDef &dialog) { QTest::mouseClick(OkButton(dialog), Qt::LeftButton); }));
    EXPECT_EQ(index().name, fromFile);

    index().name = QStringLiteral("ix_customers_1");
    ASSERT_TRUE(run([](TfIndexDef &dialog) {
        TypeName(dialog, QString(40, u'k'));
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    }));
    // Typing 40 characters stops at 32, the limit the name field enforces on input.
    EXPECT_EQ(index().name, QString(32, u'k'));
}

TEST_F(IndexEditor, comments_beyond_the_file_limit_are_cut_at_a_character_boundary_with_a_message)
{
    struct Case {
        const char *label;
        QString typed;
        QString stored;
        bool cut;
    };
    const QString fits = TextOfBytes({}, QStringLiteral("é"), 1024);            // 512 two-byte letters
    // "a" plus 512 two-byte letters makes 1025 bytes, so the last "é" is dropped, leaving 1023
    // bytes.
    const QString over = TextOfBytes(QStringLiteral("a"), QStringLiteral("é"), 1025); // one byte too many
    // 1023 bytes of "x" plus a line end that is stored as CR LF would reach 1025 bytes. The whole
    // line end is therefore dropped along with the rest.
    const QString lineEnd = QString(1023, u'x') + QStringLiteral("\nrest");       // CR LF across the limit
    const Case cases[] = {
        {"fits", fits, fits, false},
        {"over", over, over.chopped(1), true},
        {"line end", lineEnd, QString(1023, u'x'), true},
        {"emoji", QString(1022, u'y') + QStringLiteral("😀"), QString(1022, u'y'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedPrompts().clear();
        const bool ok = run([&c](TfIndexDef &dialog) {
            auto *comment = Control<QPlainTextEdit>(dialog, "eIxComment");
            comment->setPlainText(c.typed);
            QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
            // A cut text is shown first; the second OK keeps it.
            EXPECT_EQ(dialog.isVisible(), c.cut);
            if (c.cut) {
                EXPECT_EQ(comment->toPlainText(), c.stored);
                QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
            }
        });
        ASSERT_TRUE(ok);
        EXPECT_EQ(index().comment, c.stored);
        EXPECT_EQ(prompts(QStringLiteral("warning")).size(), c.cut ? 1 : 0);
        // The model file holds it whole.
        QStringList cutTexts;
        Tmodel reread;
        ASSERT_TRUE(ReadModelBytes(ModelBytes(m_model, &cutTexts), reread).read);
        // The writer must cut nothing more, so the text the editor kept is what the model file
        // holds and what is read back.
        EXPECT_TRUE(cutTexts.isEmpty()) << cutTexts.join(u',').toStdString();
        EXPECT_EQ(reread.tables().front()->indexes.front().comment, c.stored);
    }
}

TEST_F(IndexEditor, an_index_from_the_editor_reaches_the_script_and_the_created_database)
{
    // The script and database are built for this model database name.
    m_model.setDatabaseName(QStringLiteral("shop"));
    ASSERT_TRUE(run([](TfIndexDef &dialog) {
        TypeName(dialog, QStringLiteral("ix_zip_name"));
        // NAME is already ticked. ZIP is ticked and moved to the top, so the index order is ZIP
        // then NAME.
        SetTicked(dialog, QStringLiteral("ZIP"), true);
        Select(dialog, 3);
        for (int step = 0; step < 3; ++step)
            Control<MoveSpin>(dialog, "spin")->stepBy(1);
        Control<QCheckBox>(dialog, "eUnique")->setChecked(true);
        QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    }));
    QStringList lines;
    CreateScript(m_model, m_model.databaseName(), lines);
    const QString script = lines.join(QStringLiteral("\r\n"));
    EXPECT_TRUE(script.contains(u"CREATE UNIQUE INDEX")) << script.toStdString();

    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("shop.db3"));
    // RunShell returns an empty string when the script runs without error.
    ASSERT_EQ(RunShell(database, script), QString());
    EXPECT_EQ(RunShell(database, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('CUSTOMERS');")),
              u"ix_zip_name|1");
    EXPECT_EQ(RunShell(database, QStringLiteral("SELECT seqno, name FROM pragma_index_info('ix_zip_name');")),
              u"0|ZIP\n1|NAME");
}

} // namespace
} // namespace tessaly::test
