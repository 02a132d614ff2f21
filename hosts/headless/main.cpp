// dusterkin_headless: plays the game without a window from an input script.
#include "engine/test_host.h"
#include "player_main.h"

int main(int argc, char** argv) {
    // No advertisement network, no device: every host query answers false or the empty text.
    return headless::playMain("dusterkin_headless", std::vector<std::string>(argv + 1, argv + argc),
                              [](const std::string&) {
                                  engine::TestHost::install();
                                  return true;
                              });
}
