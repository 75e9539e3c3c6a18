#include "platform/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
std::unique_ptr<QSettings> store(const QString& app)
{
    QString dir = QString::fromLocal8Bit(qgetenv("LUMORA_SETTINGS_DIR"));
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.config");
        dir += QStringLiteral("/lumora");
    }
    QDir().mkpath(dir);
    return std::make_unique<QSettings>(dir + QLatin1Char('/') + app + QStringLiteral(".ini"),
                                       QSettings::IniFormat);
}
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& omissao)
{
    return store(app)->value(section + QLatin1Char('/') + key, omissao).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    auto s = store(app);
    s->setValue(section + QLatin1Char('/') + key, value);
    s->sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    auto s = store(app);
    s->remove(section + QLatin1Char('/') + key);
    s->sync();
}

QMap<QString, QString> GetAllSettings(const QString& app, const QString& section)
{
    QMap<QString, QString> out;
    auto s = store(app);
    s->beginGroup(section);
    for (const QString& k : s->childKeys())
        out.insert(k, s->value(k).toString());
    s->endGroup();
    return out;
}

QString LocMoldOmissao() { return QStringLiteral("0000-000 LOCALIDADE    Telef. 000 000 000"); }

QString LeLocMold()
{
    return GetSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("Config"), QStringLiteral("LocMold"),
                      LocMoldOmissao());
}

void GravaLocMold(const QString& texto)
{
    SaveSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("Config"), QStringLiteral("LocMold"), texto);
}
