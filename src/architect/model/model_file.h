#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessaly {

class Tmodel;

struct ModelReadResult {
    bool read = false; // a whole model was read
    QString error;     // empty unless reading failed
};

struct ModelWriteResult {
    bool written = false;
    QString error;
    // Where texts longer than a model file can hold were cut.
    QStringList cutTexts;
};

// Clears the model and reads the file into it. A blank path or a missing file
// reads nothing and is no error. On damage the records read before the damage
// stay in the model and the error says "The file type is not correct, or is
// damaged!".
ModelReadResult ReadModelFile(const QString &path, Tmodel &model);
ModelReadResult ReadModelBytes(const QByteArray &bytes, Tmodel &model);

// The model's file image; cutTexts, when given, receives where texts were cut.
QByteArray ModelBytes(const Tmodel &model, QStringList *cutTexts = nullptr);
// Writes beside the target and renames over it, so a failed save keeps the
// old file whole.
ModelWriteResult WriteModelFile(const QString &path, const Tmodel &model);

} // namespace tessaly
