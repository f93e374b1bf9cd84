// The feed window is a program of its own, orlenza-feed, installed beside this one. The main
// window starts it with the values of its boxes.
#pragma once

#include <QString>
#include <QStringList>

namespace orlenza {

struct FeedRequest
{
    double frequency = 0.0; // MHz
    double diameter = 0.0;  // mm, clamped as the calculation clamps it
    bool italian = true;
    // The boxes did not calculate: the values are the last ones that did.
    bool lastGood = false;
};

// orlenza-feed's arguments, with '.' as the decimal separator whatever the locale.
QStringList feedArguments(const FeedRequest &request);

// Finds and starts orlenza-feed; a test puts its own in its place.
class FeedLauncher
{
public:
    virtual ~FeedLauncher() = default;

    // The program beside this one, or empty where there is none (the Windows build has none).
    virtual QString program() const;
    // Starts it as a process of its own, from the argument list and never through a shell; it
    // outlives the main window.
    virtual void start(const QString &program, const QStringList &arguments) const;
};

} // namespace orlenza
