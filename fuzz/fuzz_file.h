#pragma once
// For readers that take a path: the fuzz input written to one file of a
// folder that lives as long as the fuzzer.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

inline QString FuzzFilePath(const QString &name)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.filePath(name);
}

inline QString WriteFuzzFile(const QString &name, const QByteArray &bytes)
{
    const QString path = FuzzFilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

inline QByteArray ReadFuzzFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}
