#pragma once
// The clerk's action as the data layer knows it. A failure that interrupts
// the action under way (the connection lost or given up, the shop moved
// away) is noted by the connection, which then refuses the action's later
// statements without reaching the engine; when that action ends is the
// application's to say (its notices, the clerk's keys and clicks, its event
// loop), never the connection's. The application installs how it watches
// such a failure (common/AccaoEscriturario.cpp): the connection gives it a
// way to end the action and tells it when the clerk was told. With nothing
// installed, or where the application does not watch (another thread than
// its own), nothing is noted: each statement is an action of its own.
#include <functional>
#include <memory>

class VigiaAccao {
public:
    virtual ~VigiaAccao() = default;
    // The clerk was told that the action failed (TrataErro).
    virtual void avisada() noexcept = 0;
};

// Made by the application for a failure just noted: `fim` ends the action
// (the connection's later statements reach the engine again); `avisada`,
// the clerk was told of it already. Null where the application does not
// watch.
using CriaVigiaAccao = std::function<std::unique_ptr<VigiaAccao>(std::function<void()> fim, bool avisada)>;
void instalaVigiaAccao(CriaVigiaAccao cria);
std::unique_ptr<VigiaAccao> vigiaAccao(std::function<void()> fim, bool avisada);
