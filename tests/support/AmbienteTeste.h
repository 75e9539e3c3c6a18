#pragma once
// The private home of a test program: folders for settings, drive letters and
// data under a temporary folder, named through the environment the program
// reads them from, and removed when the program ends.
#include <QTemporaryDir>

class AmbienteTeste {
public:
    AmbienteTeste();

private:
    QTemporaryDir m_home;
};
