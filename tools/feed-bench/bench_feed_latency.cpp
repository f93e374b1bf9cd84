// How responsive the feed window stays during a run: a timer asks to tick every 10 ms on the
// window's thread while the README's can is simulated (draft by default, or the quality given),
// and the lateness of each tick is the event loop's latency. It prints figures; it checks
// nothing. usage: bench_feed_latency [draft|normal|fine]   (QT_QPA_PLATFORM=offscreen works)
#include "feed_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char *argv[])
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    int quality = 0;
    if (argc > 1)
        quality = std::strcmp(argv[1], "fine") == 0     ? 2
                  : std::strcmp(argv[1], "normal") == 0 ? 1
                                                        : 0;
    orlenza::feed::FeedWindow window({2450.0, 90.0, false}, orlenza::feed::Language::English);
    window.show();
    window.findChild<QComboBox *>(QStringLiteral("quality"))->setCurrentIndex(quality);

    constexpr qint64 kTick = 10; // ms
    std::vector<double> lateness;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(static_cast<int>(kTick));
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last != 0)
            lateness.push_back(static_cast<double>(now - last) / 1e6 - static_cast<double>(kTick));
        last = now;
    });
    QElapsedTimer run;
    QObject::connect(&window, &orlenza::feed::FeedWindow::runEnded, [&] {
        tick.stop();
        const double seconds = static_cast<double>(run.elapsed()) / 1000.0;
        std::sort(lateness.begin(), lateness.end());
        const auto at = [&](double share) {
            return lateness.empty() ? 0.0
                                    : lateness[static_cast<std::size_t>(
                                            share * static_cast<double>(lateness.size() - 1))];
        };
        std::printf("event-loop latency during a run of %.1f s (%zu ticks of %lld ms): median "
                    "%.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
                    seconds,
                    lateness.size(),
                    static_cast<long long>(kTick),
                    at(0.5),
                    at(0.99),
                    lateness.empty() ? 0.0 : lateness.back());
        std::printf("%s\n", window.statusText().toUtf8().constData());
        QApplication::quit();
    });
    QTimer::singleShot(500, [&] {
        clock.start();
        run.start();
        tick.start();
        window.findChild<QPushButton *>(QStringLiteral("simulate"))->click();
    });
    return QApplication::exec();
}
