#pragma once

#include <functional>

namespace bench {

// A further bench run after the store and query measures, printing its own
// lines (a window measured offscreen makes the QApplication it needs). One line
// in the file that implements it:
//   static const bench::Registration registerWindow{"station search window", windowBench};
struct Registration
{
    Registration(const char* name, std::function<void()> run);
};

} // namespace bench
