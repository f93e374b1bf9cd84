#pragma once

namespace orlenza {

// Qt ends a program that finds no window system it can use with an abort and a hint to reinstall
// it. While this lives, Qt's messages are held back, so that the application object can be made:
// a fatal one prints the one line of missingWindowSystemHint() and ends the program as a failed
// start. release() gives the held messages to the handler before, and lets Qt's messages through.
class HeldToolkitMessages
{
public:
    HeldToolkitMessages();
    ~HeldToolkitMessages();
    HeldToolkitMessages(const HeldToolkitMessages &) = delete;
    HeldToolkitMessages &operator=(const HeldToolkitMessages &) = delete;

    void release();

private:
    bool m_held = true;
};

} // namespace orlenza
