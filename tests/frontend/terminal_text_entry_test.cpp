// Typing into a text entry through the terminal frontend: the bytes a terminal sends (a click as
// an SGR mouse report, UTF-8 split between reads, an arrow key's escape sequence, DEL for
// Backspace, CR for Return) reach the entry in order, and the screen written shows the text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "frontend/terminal_frontend.h"
#include "support/ui_builder.h"

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (::pipe(fds) == 0) ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  bool send(const std::string& bytes) const {
    return ::write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  std::string take() const {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    return got;
  }
};

TEST(TerminalTextEntry, TypedBytesReachTheEntryInOrder) {
  Pipe keys, screen;
  ASSERT_GE(keys.fds[0], 0);
  ASSERT_GE(screen.fds[0], 0);
  std::vector<std::string> submitted;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  auto& canvas = kel::test::make_canvas(rt);
  rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
  // Row 1 (units 4 .. 6 of an 8-unit screen), columns 2 .. 13.
  auto& box = kel::test::make_rect(rt, "Entry", canvas, kel::test::at({2, 4}, {12, 2}));
  box.gameObject().AddComponent<engine::Image>().set_color({0.1f, 0.1f, 0.3f, 1});
  auto& field = box.gameObject().AddComponent<engine::InputField>();
  auto& label = kel::test::make_rect(rt, "Text", box, kel::test::fill()).gameObject().AddComponent<engine::Text>();
  field.textComponent = &label;
  field.onSubmit().AddListener([&](const std::string& t) { submitted.push_back(t); });
  {
    kel::frontend::TerminalOptions o;
    o.setup_terminal = false;
    o.input_fd = keys.fds[0];
    o.output_fd = screen.fds[1];
    o.size = engine::ScreenSize{20, 4};
    kel::frontend::TerminalFrontend term(o);
    rt.set_frontend(&term);
    // Each write is read by the next frame's poll: what arrived between two frames.
    const std::vector<std::string> reads = {
        "\x1b[<0;5;2M\x1b[<0;5;2m",  // a click on column 4, row 1
        "h\xC3",                     // "é" cut between two reads
        "\xA9llo",
        "\x1b[D\x7f",  // Left, then Backspace
        "X",
        "\r",
    };
    for (const std::string& bytes : reads) {
      ASSERT_TRUE(keys.send(bytes));
      rt.step(1.0 / 30);
      screen.take();
    }
    rt.step(1.0 / 30);
    EXPECT_EQ(field.text(), "h\xC3\xA9lXo");
    EXPECT_EQ(submitted, (std::vector<std::string>{"h\xC3\xA9lXo"}));
    EXPECT_FALSE(field.isFocused());
    rt.set_frontend(nullptr);
  }
  // A new terminal draws the whole screen: the text is one run of cells in the entry's colours.
  kel::frontend::TerminalOptions o;
  o.setup_terminal = false;
  o.input_fd = keys.fds[0];
  o.output_fd = screen.fds[1];
  o.size = engine::ScreenSize{20, 4};
  kel::frontend::TerminalFrontend term(o);
  rt.set_frontend(&term);
  rt.step(1.0 / 30);
  EXPECT_NE(screen.take().find("h\xC3\xA9lXo"), std::string::npos);
  rt.set_frontend(nullptr);
}

}  // namespace
