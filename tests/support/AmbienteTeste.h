#pragma once
// The private home of a test program: folders for settings, drive letters and
// data under a temporary folder, named through the environment the program
// reads them from, and removed when the program ends.
#include <QTemporaryDir>

class AmbienteTeste {
public:
    AmbienteTeste();
    // A file's path in the home.
    QString caminho(const QString& nome) const { return m_home.filePath(nome); }

private:
    QTemporaryDir m_home;
};
