// do_import's frame and get_import_items' answer.
#include "dialog_fixture.h"

#include "import_session.h"
#include "platform/handle.h"
#include "platform/settings_file.h"

#include <QFile>
#include <QSettings>
#include <cstring>

namespace tessaly::import::test {
namespace {

// AnswerImportItem copies the caption into a kImportListSize buffer, cut to at most 127 bytes
// without splitting a UTF-8 character, and returns the number it was given, here 3.
TEST(AnswerImportItemTest, copies_the_caption_cut_at_127_bytes_on_a_character_boundary)
{
    // U+00FC takes two bytes in UTF-8.
    const QByteArray twoByte = QString(QChar(0x00fc)).toUtf8(); // two bytes each
    struct Case {
        const char *what;
        QByteArray caption;
        QByteArray written;
    };
    const std::vector<Case> cases = {
        {"short", "Firebird database", "Firebird database"},
        {"exactly 127", QByteArray(127, 'a'), QByteArray(127, 'a')},
        {"longer", QByteArray(200, 'b'), QByteArray(127, 'b')},
        {"two-byte character across the cut", QByteArray(126, 'c') + twoByte, QByteArray(126, 'c')},
        {"two-byte characters only", twoByte.repeated(70), twoByte.repeated(63)},
    };
    for (const Case &c : cases) {
        char buffer[suite::kImportListSize];
        // Prefilling with 'x' makes any leftover byte show up in the comparison unless a
        // terminating zero follows the caption.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(AnswerImportItem(buffer, c.caption.constData(), 3), 3) << c.what;
        EXPECT_EQ(QByteArray(buffer), c.written) << c.what;
    }
}

// Two host callbacks with the channel's callback signature. The context carries a pointer to the
// vector that logs each (command, text) call.
struct Callback {
    static int32_t record(intptr_t context, uint32_t command, const char *text)
    {
        auto *calls = reinterpret_cast<std::vector<std::pair<uint32_t, QByteArray>> *>(context);
        // Null text is logged as "<null>", which is how the channel's construction-time questions
        // appear in the expected lists.
        calls->push_back({command, text ? QByteArray(text) : QByteArray("<null>")});
        // Only command 0 with text starting "CREATE" is accepted, so one send succeeds and the
        // other fails.
        return command == 0 && QByteArray(text).startsWith("CREATE") ? 1 : 0;
    }
    // A host that takes rows with bound values answers the question for it.
    static int32_t takeRows(intptr_t context, uint32_t command, const char *text)
    {
        // takeRows answers 1 to kRunRows, both for the question (null text) and for an actual row
        // batch. It logs "<rows>" instead of the payload.
        if (command == suite::import_command::kRunRows) {
            auto *calls = reinterpret_cast<std::vector<std::pair<uint32_t, QByteArray>> *>(context);
            calls->push_back({command, text ? QByteArray("<rows>") : QByteArray("<null>")});
            return 1;
        }
        // Every other command behaves as record does.
        return record(context, command, text);
    }
};

// The channel asks once, as it is made, whether the host takes bound rows
// and whether it leaves failures to the import.
const std::pair<uint32_t, QByteArray> kRowsQuestion{suite::import_command::kRunRows, "<null>"};
const std::pair<uint32_t, QByteArray> kErrorsQuestion{suite::import_command::kReportsErrors, "<null>"};

// The expected order is the two questions at construction, then each SQL text as command 0 in send
// order, then the end as command 2 with the caption in UTF-8 bytes.
TEST(CallbackChannelTest, sends_sql_as_command_0_and_the_end_as_command_2_with_the_context)
{
    std::vector<std::pair<uint32_t, QByteArray>> calls;
    ImportChannel channel = CallbackChannel(&Callback::record, reinterpret_cast<intptr_t>(&calls));
    EXPECT_TRUE(channel.send("CREATE TABLE t (a);"));
    EXPECT_FALSE(channel.send("BEGIN;"));
    // ü must arrive as the two UTF-8 bytes c3 bc.
    channel.ended(QStringLiteral("S\u00fcd sales"));
    EXPECT_FALSE(channel.sendRows); // a host that knows only SQL text gets text
    EXPECT_FALSE(channel.refusal);  // and shows its own error dialog
    const std::vector<std::pair<uint32_t, QByteArray>> expected = {
        kRowsQuestion, kErrorsQuestion, {0, "CREATE TABLE t (a);"}, {0, "BEGIN;"}, {2, "S\xc3\xbc" "d sales"}};
    EXPECT_EQ(calls, expected);
}

// Because takeRows says yes to the rows question, the channel fills sendRows, and a row batch
// travels as command kRunRows.
TEST(CallbackChannelTest, sends_rows_as_command_3_where_the_host_takes_them)
{
    std::vector<std::pair<uint32_t, QByteArray>> calls;
    ImportChannel channel = CallbackChannel(&Callback::takeRows, reinterpret_cast<intptr_t>(&calls));
    ASSERT_TRUE(channel.sendRows);
    EXPECT_TRUE(channel.sendRows("INSERT INTO t (a) VALUES (?);", 1,
                                 {SourceCell::fromInteger(1), SourceCell::fromText("two")}));
    const std::vector<std::pair<uint32_t, QByteArray>> expected = {kRowsQuestion, kErrorsQuestion,
                                                                   {suite::import_command::kRunRows, "<rows>"}};
    EXPECT_EQ(calls, expected);
}

// A host that leaves failures to the import: it says why it refused the last text.
int32_t ReportingHost(intptr_t, uint32_t command, const char *text)
{
    switch (command) {
    case suite::import_command::kReportsErrors: return text ? 0 : 1;
    // For kLastError the text pointer carries an ImportMessage. The host checks its magic and
    // size, copies the reason into its buffer bounded by capacity, and returns the reason's
    // length.
    case suite::import_command::kLastError: {
        const auto *message = reinterpret_cast<const suite::ImportMessage *>(text);
        EXPECT_EQ(message->magic, suite::kImportMessageMagic);
        EXPECT_GE(message->structSize, sizeof(suite::ImportMessage));
        std::strncpy(message->buffer, "table t already exists", size_t(message->capacity));
        return int32_t(std::strlen(message->buffer));
    }
    default: return 0;
    }
}

// The send fails and the host said it reports errors, so the channel offers refusal, which fetches
// the host's reason through kLastError.
TEST(CallbackChannelTest, a_host_that_leaves_failures_to_the_import_hands_on_its_reason)
{
    ImportChannel channel = CallbackChannel(&ReportingHost, 0);
    EXPECT_FALSE(channel.send("CREATE TABLE t (a);"));
    ASSERT_TRUE(channel.refusal);
    EXPECT_EQ(channel.refusal(), QStringLiteral("table t already exists"));
}

// The dialog must come up modal with the owner behind the handle as its parent. Cancel returns 0,
// and only the two channel questions reach the host.
TEST(RunImportDialogTest, shows_the_dialog_modally_over_the_owner_and_returns_0)
{
    QWidget owner;
    owner.show();
    QWidget *parentSeen = nullptr;
    bool wasModal = false;
    ModalDriver<ImportDialog> driver([&](ImportDialog &dialog) {
        parentSeen = dialog.parentWidget();
        wasModal = dialog.isModal();
        dialog.findChild<QPushButton *>(QStringLiteral("bcan"))->click();
    });
    std::vector<std::pair<uint32_t, QByteArray>> calls;
    const int32_t result = RunImportDialog(HandleOf(&owner), &Callback::record, reinterpret_cast<intptr_t>(&calls), 1,
                                           [](int item, ImportChannel channel, QWidget *parent) {
                                               EXPECT_EQ(item, 1);
                                               return std::make_unique<FeedDialog>(item, channel, FeedDatabase{}, parent);
                                           });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(driver.ran());
    // leftOpen is false because cancel closed the dialog before RunImportDialog returned.
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(parentSeen, &owner);
    EXPECT_TRUE(wasModal);
    const std::vector<std::pair<uint32_t, QByteArray>> onlyTheQuestions = {kRowsQuestion, kErrorsQuestion};
    EXPECT_EQ(calls, onlyTheQuestions);
}

// The factory throws ImportError. RunImportDialog catches it, stores the message under
// LAST_ERROR/MSG in the settings file and still returns 0.
TEST(RunImportDialogTest, an_error_escaping_the_dialog_is_logged_and_0_returned)
{
    // The file is removed first so that an old entry cannot satisfy the check, and removed again
    // afterwards so the entry does not reach later tests.
    QFile::remove(SettingsFilePath());
    const int32_t result = RunImportDialog(0, nullptr, 0, 0, [](int, ImportChannel, QWidget *) -> std::unique_ptr<ImportDialog> {
        throw ImportError(QStringLiteral("the client library is missing"));
    });
    EXPECT_EQ(result, 0);
    const QString logged = QSettings(SettingsFilePath(), QSettings::IniFormat).value(QStringLiteral("LAST_ERROR/MSG")).toString();
    // endsWith is used because text precedes ": " and the message.
    EXPECT_TRUE(logged.endsWith(QStringLiteral(": the client library is missing"))) << logged.toStdString();
    QFile::remove(SettingsFilePath());
}

} // namespace
} // namespace tessaly::import::test
