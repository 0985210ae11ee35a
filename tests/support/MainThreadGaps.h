#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>

// Watches the main thread's event loop with a 50 ms timer: the longest wait between two of its turns, and how many
// turns came while something held on. The wait is a figure to print, never to assert on: load on the machine moves
// it; that turns came at all while something held on is what a test checks.
class MainThreadGaps {
public:
    explicit MainThreadGaps(std::function<bool()> holding = {})
        : holding(std::move(holding))
    {
        clock.start();
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (this->holding && this->holding())
                ++turnsWhileHolding;
        });
        timer.start();
    }

    // Up to now, also when the loop has not turned since the last tick.
    qint64 longestMilliseconds() const { return std::max(longest, clock.elapsed() - last); }
    int turnsWhileHeld() const { return turnsWhileHolding; }

    void print(const std::string &what) const
    {
        std::cout << "longest gap between two turns of the main thread's event loop (" << what
                  << "): " << longestMilliseconds() << " ms" << std::endl;
    }

private:
    std::function<bool()> holding;
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int turnsWhileHolding = 0;
};
