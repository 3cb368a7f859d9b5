/*
 * Converts the text of multi-line boxes between the editor form, with LF line ends, and the model
 * form, with CR LF line ends, and checks that a model text fits in kMaxTextBytes bytes of UTF-8.
 * When the text is too long, TextFitsModelFile returns false, puts the cut text back into the box
 * through the caller's callback and warns the user. The caller's accept therefore stops once, and
 * a second OK keeps the text now shown.
 */
#include "comment_editor_text.h"

#include "model_constants.h"
#include "model_stream.h"
#include "platform/prompt_service.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace tessaly {
namespace {

QString WithLineEnds(const QString &text, const QString &lineEnd)
{
    // CR LF is tried before a lone CR, so "a\r\nb" becomes one line end rather than two.
    static const QRegularExpression anyLineEnd(QStringLiteral("\r\n|\r|\n"));
    QString result = text;
    return result.replace(anyLineEnd, lineEnd);
}

} // namespace

QString ModelTextOfMemo(const QString &memoText)
{
    return WithLineEnds(memoText, QStringLiteral("\r\n"));
}

QString MemoText(const QTextDocument &document)
{
    // toRawText keeps no-break spaces, which toPlainText would turn into plain spaces. Blocks are
    // joined by U+2029, which is mapped to LF here, as are soft line breaks.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString MemoTextOfModel(const QString &modelText)
{
    return WithLineEnds(modelText, QStringLiteral("\n"));
}

QString CutForModelFile(const QString &modelText)
{
    QString cut = QString::fromUtf8(CutUtf8(modelText.toUtf8(), kMaxTextBytes));
    // A CR without its LF would come back as a whole line end, one byte over.
    if (cut.size() < modelText.size() && cut.endsWith(u'\r'))
        cut.chop(1);
    return cut;
}

bool TextFitsModelFile(const QString &modelText, const QString &what, const QString &title,
                       const std::function<void(const QString &)> &showCut)
{
    if (modelText.toUtf8().size() <= kMaxTextBytes)
        return true;
    showCut(CutForModelFile(modelText));
    Prompts().warning(QStringLiteral("The %1 is longer than a model file can hold.").arg(what),
                      QStringLiteral("It was cut to %1 bytes, at a character boundary. Press OK again to keep "
                                     "the text as it is shown now.")
                          .arg(kMaxTextBytes),
                      title);
    return false;
}

} // namespace tessaly
