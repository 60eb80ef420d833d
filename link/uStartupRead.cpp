/*
 * Begin runs the action at once on a remembered port, or starts the port search and waits;
 * PortsListed then ends that wait once, by whether the search listed any port.
 */
#include "link/uStartupRead.h"

#include "link/uAxoPortList.h"

#include <QComboBox>

namespace axo {

TStartupAction TStartupRead::Begin(TWindowHandle window)
{
    if (!RememberedPortName().empty())
        return TStartupAction::Run;
    waiting_ = true;
    StartPortSearchOnce(window);
    return TStartupAction::Wait;
}

TStartupAction TStartupRead::PortsListed(const QComboBox* box)
{
    if (!waiting_)
        return TStartupAction::Wait;
    waiting_ = false;
    return box && box->count() > 0 ? TStartupAction::Run : TStartupAction::NoLogger;
}

}  // namespace axo
