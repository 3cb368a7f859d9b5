#pragma once
// "imports.cfg": sections of Key=Value lines shared by the import plug-ins,
// each plug-in reading and writing only its own sections.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace tessaly::import {

class ImportSettings {
public:
    // "imports.cfg" in the plug-in's folder, or in the user's folder when
    // that one cannot be written or holds an installed copy.
    static QString DefaultPath();

    // Reads the file; a missing or unreadable file reads as empty.
    explicit ImportSettings(QString path = DefaultPath());

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    // A value that is not a number reads as fallback.
    int readInteger(const QString &section, const QString &key, int fallback) const;
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    // False, writing nothing, for a key the file cannot hold as one: blank,
    // holding "=", or starting with "[", ";" or "#" (a section or a comment).
    bool writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Written as 1 or 0.
    void writeBool(const QString &section, const QString &key, bool value);
    // The section's Key=Value lines in file order.
    std::vector<std::pair<QString, QString>> entries(const QString &section) const;
    void eraseSection(const QString &section);

    // Writes the whole file through a temporary file and a rename; false
    // (with errorString) when it could not be written, the old file kept.
    bool save();
    QString errorString() const { return m_error; }
    const QString &path() const { return m_path; }

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries;
        QByteArray raw;       // the section's lines as read, header included
        bool changed = false; // written from entries on save, else raw as it was
    };
    void parse(const QByteArray &data);
    Section &sectionForWrite(const QString &section);
    QByteArray serialize() const;
    Section *find(const QString &section);
    const Section *find(const QString &section) const;

    QString m_path;
    QByteArray m_preamble; // whatever stands before the first section
    std::vector<Section> m_sections;
    bool m_tooLarge = false; // not a settings file: never overwritten
    QString m_error;
};

} // namespace tessaly::import
