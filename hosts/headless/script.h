// Input scripts of the headless player: one command per line, `#` starts a comment.
//
//   wait 2.5                      advance the game 2.5 s
//   tap Btn_StartGame             tap the middle of a node on screen
//   tap 320 480                   tap a design point (origin lower left, y up)
//   drag Img_Food_1 Img_Food_1@Panel_Game    press on one target, move to the other, release
//   back                          the back key
//   shot out/hall.png             save the screen
//   expect window 6               ask the game a question ("window": the current window; "top": the
//                                 window drawn on top)
//
// A node target is a name, or name@parent to search under the node called parent (which may itself
// be name@parent). A point target is two numbers.
#pragma once
#include <string>
#include <vector>

namespace headless {

struct Target {
    bool isPoint = false;
    float x = 0, y = 0;    // a point
    std::string name;      // a node: its name ...
    std::string under;     // ... searched under this target ("" for the whole scene)
    std::string text() const;
};

struct Command {
    enum class Kind { Wait, Tap, Drag, Back, Shot, Expect };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line number in the script
    std::string source;    // the line without its comment, trimmed
    double seconds = 0;    // wait
    Target from, to;       // tap (from), drag
    std::string path;      // shot
    std::string question;  // expect
    std::string answer;    // expect
};

struct ScriptError {
    int line = 0;
    std::string message;
    // "line 3: ..."
    std::string text() const;
};

// Parses a whole script. Every bad line is listed in `errors`; the commands of the good lines are returned.
std::vector<Command> parseScript(const std::string& text, std::vector<ScriptError>& errors);

// True when playing the commands draws (they take a shot): only then are pictures worth decoding ahead.
bool drawsPictures(const std::vector<Command>& commands);

}  // namespace headless
