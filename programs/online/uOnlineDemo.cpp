/*
 * Runs a headless demonstration only when AXO_ONLINE_DEMO_POLLS is a positive number. A 100 ms
 * timer owned by the window drives it in two phases. First it waits until the start-up scan has
 * listed channels and the port is free, ticks every channel, prints the channel count and clicks
 * Next. After that it prints the curve titles each time series 0 gains a point, and closes the
 * window once that count reaches the requested number of polls.
 */
#include "programs/online/uOnlineDemo.h"

#include "datafiles/uQtLiveChart.h"
#include "link/uAxoPortList.h"
#include "programs/online/uOnlineMain.h"

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <iostream>
#include <string>

namespace axo::online {

void StartDemoWhenAsked(TForm1& window)
{
    const char* polls = std::getenv("AXO_ONLINE_DEMO_POLLS");
    // atoi gives 0 for text that is not a number, so an unset, zero, negative or unreadable value
    // leaves the window untouched.
    const int wanted = polls ? std::atoi(polls) : 0;
    if (wanted <= 0)
        return;
    auto* timer = new QTimer(&window);  // the window owns it
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, wanted, shown = 0, started = false]() mutable {
        auto* list = window.findChild<QTreeWidget*>("ListView1");
        auto* next = window.findChild<QPushButton*>("btnShow");
        if (!started) {
            // The search that the scan's end starts holds the port while it probes it.
            if (window.JobRunning() || PortSearchRunning() || list->topLevelItemCount() == 0)
                return;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                list->topLevelItem(i)->setCheckState(0, Qt::Checked);
            std::cout << window.windowTitle().toStdString() << ": " << list->topLevelItemCount() << " channels found"
                      << std::endl;
            started = true;
            next->click();
            return;
        }
        // Progress is counted by the points of series 0. A poll whose value for that channel is
        // out of range adds no point, so it is neither printed nor counted.
        const int points = window.Chart().Adapter().PointCount(0);
        if (points <= shown)
            return;
        shown = points;
        std::cout << "poll " << shown << ":";
        for (int i = 0; i < window.Chart().Adapter().SeriesCount(); ++i)
            std::cout << "  " << window.Chart().SeriesTitle(i);
        std::cout << std::endl;
        if (shown >= wanted)
            window.close();
    });
    timer->start();
}

}  // namespace axo::online
