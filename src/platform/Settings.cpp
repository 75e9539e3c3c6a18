/*
 * Reads and writes the settings as INI values, each call opening its own QSettings through store()
 * and dropping it on return. Both changing calls take the same three steps: podeGravar checks the
 * folder and file, the change is made, and guarda writes it out and reports a failure. Reads skip
 * that check and fall back to the default or an empty map.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
QString pastaDefinicoes()
{
    QString dir = QString::fromLocal8Bit(qgetenv("LUMORA_SETTINGS_DIR"));
    // An empty variable counts as unset. A folder it names is used as it stands; only the default
    // gets "/lumora" added, so ~/.config gives ~/.config/lumora.
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.config");
        dir += QStringLiteral("/lumora");
    }
    return dir;
}

QString ficheiroDefinicoes(const QString& app)
{
    return pastaDefinicoes() + QLatin1Char('/') + app + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> store(const QString& app)
{
    QDir().mkpath(pastaDefinicoes());
    return std::make_unique<QSettings>(ficheiroDefinicoes(app), QSettings::IniFormat);
}

// Whether the store of `app` can take a change. Asked before the change is
// made: a change the file cannot take would otherwise stay in the process's
// copy of the store and read back as if it had been kept.
bool podeGravar(const QString& app, QString* falha)
{
    const QString pasta = pastaDefinicoes();
    const QFileInfo ficheiro(ficheiroDefinicoes(app));
    QString motivo;
    // The folder is tested before the file, so the reason names the first obstacle. A file that
    // does not exist yet is no obstacle, since the first write creates it.
    if (!QDir().mkpath(pasta) || !QFileInfo(pasta).isDir())
        motivo = QStringLiteral("não é possível criar a pasta");
    else if (!QFileInfo(pasta).isWritable())
        motivo = QStringLiteral("pasta sem permissão de escrita");
    else if (ficheiro.exists() && (!ficheiro.isFile() || !ficheiro.isWritable()))
        motivo = QStringLiteral("ficheiro sem permissão de escrita");
    if (motivo.isEmpty())
        return true;
    if (falha)
        *falha = QDir::toNativeSeparators(ficheiro.filePath()) + QStringLiteral(": ") + motivo;
    return false;
}

bool guarda(QSettings& s, QString* falha)
{
    // Without sync() the change would still be pending and status() could not yet tell of a failed
    // write.
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    if (falha)
        *falha = QDir::toNativeSeparators(s.fileName()) + QStringLiteral(": não foi possível gravar");
    return false;
}
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& omissao)
{
    // Section "Config" and key "LocMold" are looked up as "Config/LocMold". A value saved empty
    // comes back empty, not as the default.
    return store(app)->value(section + QLatin1Char('/') + key, omissao).toString();
}

bool SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value,
                 QString* falha)
{
    if (!podeGravar(app, falha))
        return false;
    auto s = store(app);
    s->setValue(section + QLatin1Char('/') + key, value);
    return guarda(*s, falha);
}

bool DeleteSetting(const QString& app, const QString& section, const QString& key, QString* falha)
{
    if (!podeGravar(app, falha))
        return false;
    auto s = store(app);
    // Removing a key that is not there is no failure.
    s->remove(section + QLatin1Char('/') + key);
    return guarda(*s, falha);
}

QMap<QString, QString> GetAllSettings(const QString& app, const QString& section)
{
    QMap<QString, QString> out;
    auto s = store(app);
    s->beginGroup(section);
    // Inside the group the keys come without the section's prefix, and those of nested groups are
    // left out.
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

bool GravaLocMold(const QString& texto, QString* falha)
{
    return SaveSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("Config"), QStringLiteral("LocMold"),
                       texto, falha);
}
