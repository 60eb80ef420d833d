// A start-up action that talks to the logger ("r:" on the command line) needs the logger's port.
// With "p:" it runs at once on that port; without, it waits for the program's one port search and
// runs on the port the search chose, so it never starts on an empty port name.
#pragma once

#include "platform/uMessages.h"

class QComboBox;

namespace axo {

enum class TStartupAction {
    Wait,      // nothing to do now
    Run,       // the action may run now
    NoLogger,  // the search listed no logger: the action cannot run
};

class TStartupRead {
public:
    // Run when a port was given; otherwise the program's one port search starts and the action waits.
    TStartupAction Begin(TWindowHandle window);
    bool Waiting() const { return waiting_; }
    // Once the search's loggers are in the box (after FillPortCombo): the waiting action's step;
    // the wait ends with it. Wait when no action waits.
    TStartupAction PortsListed(const QComboBox* box);

private:
    bool waiting_ = false;
};

}  // namespace axo
