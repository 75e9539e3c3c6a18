#pragma once
// The per-user settings store: values by application, section and key, kept in
// INI files (one per application name) in the user's configuration folder, or
// in LUMORA_SETTINGS_DIR when set.
#include <QMap>
#include <QString>

// The program's own application name in the store.
inline constexpr const char* AppNomeDefinicoes = "Lumora";

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& omissao = {});
// A change is kept at once; false, with the file and the reason in `falha`,
// when the store cannot be written (nothing is then changed).
bool SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value,
                 QString* falha = nullptr);
bool DeleteSetting(const QString& app, const QString& section, const QString& key, QString* falha = nullptr);
// Every key of a section with its value, in the order the store keeps them.
QMap<QString, QString> GetAllSettings(const QString& app, const QString& section);

// The shop's postcode, town and telephone line printed on frame order slips
// (section "Config", key "LocMold"), with its default when never saved.
QString LocMoldOmissao();
QString LeLocMold();
bool GravaLocMold(const QString& texto, QString* falha = nullptr);
