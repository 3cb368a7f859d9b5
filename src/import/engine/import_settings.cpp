// Placeholder bodies: the settings file lands with the import engine.
#include "import_settings.h"

#include "platform/settings_file.h"

namespace tessaly::import {

QString ImportSettings::DefaultPath() { return WritablePathFor(QStringLiteral("imports.cfg")); }
ImportSettings::ImportSettings(QString path) : m_path(std::move(path)) {}
QString ImportSettings::readString(const QString &, const QString &, const QString &fallback) const { return fallback; }
int ImportSettings::readInteger(const QString &, const QString &, int fallback) const { return fallback; }
bool ImportSettings::readBool(const QString &, const QString &, bool fallback) const { return fallback; }
void ImportSettings::writeString(const QString &, const QString &, const QString &) {}
void ImportSettings::writeInteger(const QString &, const QString &, int) {}
void ImportSettings::writeBool(const QString &, const QString &, bool) {}
std::vector<std::pair<QString, QString>> ImportSettings::entries(const QString &) const { return {}; }
void ImportSettings::eraseSection(const QString &) {}
bool ImportSettings::save() { return false; }
ImportSettings::Section *ImportSettings::find(const QString &) { return nullptr; }
const ImportSettings::Section *ImportSettings::find(const QString &) const { return nullptr; }

} // namespace tessaly::import
