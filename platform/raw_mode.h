// A terminal's settings for raw bytes both ways: no echo, no line editing, ^C and ^Z as
// ordinary keys, no CR/LF translation on input or output, 8 data bits.
#pragma once

#include <termios.h>

namespace hw {

// `minBytes` is VMIN: 0 for a read that never waits, 1 for one that waits for a byte
// (with a non-blocking descriptor, only a hang-up then reads as the end of input).
inline termios rawMode(termios t, int minBytes)
{
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = static_cast<cc_t>(minBytes);
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace hw
