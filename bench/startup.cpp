// Time from process start to the login window shown, on a fresh folder and on
// a folder with an existing database: median of several runs of the program.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double runOnce(const QString& exe, const QString& drive, const QString& folder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LUMORA_DRIVE_C", drive);
    env.insert("LUMORA_SETTINGS_DIR", drive + "/settings");
    env.insert("LUMORA_EXIT_WHEN_SHOWN", "1");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(exe, {"c", folder, "SE"});
    p.waitForFinished(30000);
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitCode() != 0)
        std::fprintf(stderr, "run failed: %s\n", p.readAllStandardError().constData());
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("../src/app/lumora");
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    QTemporaryDir drive;
    std::vector<double> fresh, existing;
    for (int i = 0; i < runs; ++i) {
        const QString folder = QStringLiteral("fresh%1").arg(i);
        QDir(drive.path()).mkdir(folder);
        fresh.push_back(runOnce(exe, drive.path(), folder));
    }
    QDir(drive.path()).mkdir("loja");
    runOnce(exe, drive.path(), "loja");
    for (int i = 0; i < runs; ++i)
        existing.push_back(runOnce(exe, drive.path(), "loja"));
    std::printf("start-up to login window, median of %d runs\n", runs);
    std::printf("  fresh folder (database created): %8.1f ms\n", median(fresh));
    std::printf("  existing database:               %8.1f ms\n", median(existing));
    return 0;
}
