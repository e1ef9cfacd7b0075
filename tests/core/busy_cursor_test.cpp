// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass of nested operations and of the boxes shown under them: the
// newest operation still running decides, and its end gives the cursor back
// to the one it was made under, as that one left it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/busy_cursor.h"
#include "support/fakes.h"

namespace furba::test {
namespace {

// One case's shared state. Operations and boxes reach each other only through `current`, which
// each constructor is given along with, for operations, the cursor. Note() logs the cursor into
// `seen` for comparison as a whole.
struct Probe {
  FakeCursor cursor;
  BusyCursor* current = nullptr;
  std::vector<bool> seen;  // the cursor after each step
  void Note() { seen.push_back(cursor.busy); }
};

// Each case runs its steps on a fresh Probe. The blocks inside the steps matter: a closing brace
// is what ends an operation or closes a box.
TEST(BusyCursor, NestedOperationsCompose) {
  const struct {
    const char* name;
    std::function<void(Probe&)> steps;
    std::vector<bool> seen;
  } cases[] = {
      {"an inner operation's end keeps the outer one's hourglass",
       [](Probe& p) {
         BusyCursor outer(p.cursor, p.current);
         p.Note();
         {
           BusyCursor inner(p.cursor, p.current);
           p.Note();
         }
         p.Note();
       },
       {true, true, true}},
      {"a game ends while a box of its start waits",
       [](Probe& p) {
         BusyCursor start(p.cursor, p.current);
         {
           const BusyCursor::Waiting box(p.current);
           p.Note();
           {
             // Made under an operation whose cursor is hidden by a box, this one must still show
             // its own hourglass.
             BusyCursor end(p.cursor, p.current);  // a tick while the box waits
             p.Note();
             {
               // This box belongs to the newest operation, `end`, so only that hourglass goes and
               // comes back at the brace.
               const BusyCursor::Waiting verdict(p.current);
               p.Note();
             }
             p.Note();
           }
           p.Note();  // the start's box still waits
         }
         p.Note();
         // Done() takes effect before the destructor runs, so the last value is false although
         // `start` is still in scope.
         start.Done();
         p.Note();
       },
       {false, true, false, true, false, true, false}},
      {"an inner operation done early shows the normal cursor until its end",
       [](Probe& p) {
         BusyCursor outer(p.cursor, p.current);
         {
           BusyCursor inner(p.cursor, p.current);
           inner.Done();
           p.Note();
           // A box over an operation already done must not bring the hourglass back when it
           // closes.
           const BusyCursor::Waiting box(p.current);
           p.Note();
         }
         p.Note();
       },
       {false, false, true}},
      {"an outer operation done early stays done after an inner one",
       [](Probe& p) {
         BusyCursor outer(p.cursor, p.current);
         outer.Done();
         {
           BusyCursor inner(p.cursor, p.current);
           p.Note();
         }
         p.Note();
       },
       {true, false}},
      {"two boxes, one inside the other",
       [](Probe& p) {
         BusyCursor outer(p.cursor, p.current);
         {
           const BusyCursor::Waiting first(p.current);
           {
             // The inner box's end leaves the outer one waiting, so the next value is still false;
             // a plain flag cleared here would give true.
             const BusyCursor::Waiting second(p.current);
             p.Note();
           }
           p.Note();
         }
         p.Note();
       },
       {false, false, true}},
      {"a throw unwinds every operation",
       [](Probe& p) {
         try {
           BusyCursor outer(p.cursor, p.current);
           BusyCursor inner(p.cursor, p.current);
           // Unwinding destroys in reverse order, box, inner, outer, all before the catch body
           // notes the cursor.
           const BusyCursor::Waiting box(p.current);
           throw std::runtime_error("stop");
         } catch (const std::runtime_error&) {
           p.Note();
         }
       },
       {false}},
      {"a box with no operation under way changes nothing",
       [](Probe& p) {
         {
           // `current` is null here, so the box has nothing to suspend and does not hold back an
           // operation made later.
           const BusyCursor::Waiting box(p.current);
           p.Note();
           BusyCursor inner(p.cursor, p.current);
           p.Note();
         }
         p.Note();
       },
       {false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe p;
    c.steps(p);
    EXPECT_EQ(p.seen, c.seen);
    // Whatever the steps did, nothing may stay behind: a leftover `current` would point to a
    // destroyed operation.
    EXPECT_FALSE(p.cursor.busy);
    EXPECT_EQ(p.current, nullptr);
  }
}

}  // namespace
}  // namespace furba::test
