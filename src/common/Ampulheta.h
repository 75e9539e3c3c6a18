#pragma once
// The hourglass pointer for as long as a job runs, whatever way it ends.
#include <QCursor>
#include <QGuiApplication>

class Ampulheta {
public:
    Ampulheta() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QGuiApplication::restoreOverrideCursor(); }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};
