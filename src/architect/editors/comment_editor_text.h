#pragma once

#include <QString>

#include <functional>

class QTextDocument;

namespace tessaly {

// Texts of the editors' multi-line boxes as the model keeps them: lines end
// in CR LF, and a model file holds at most kMaxTextBytes bytes of each.

QString ModelTextOfMemo(const QString &memoText);
// The document's text as typed: blocks joined by line ends, no space in
// place of a no-break space.
QString MemoText(const QTextDocument &document);
QString MemoTextOfModel(const QString &modelText);

// The longest start of the model text that a model file holds, cut at a
// character boundary and never between CR and LF.
QString CutForModelFile(const QString &modelText);

// Whether modelText fits a model file. When it does not, the box is given the
// cut text and the user is told, so that a second OK keeps what is shown.
bool TextFitsModelFile(const QString &modelText, const QString &what, const QString &title,
                       const std::function<void(const QString &)> &showCut);

} // namespace tessaly
