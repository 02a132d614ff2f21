// Engine set-up shared by the hosts: the save folder, the frame and the frame interval.
#pragma once
#include <cstdint>
#include <string>

namespace hosts {

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 960.0f;

struct EngineSetup {
    std::string saveDir;  // the key-value store and the writable path live here
    int frameWidth = 640;  // pixels
    int frameHeight = 960;
    uint32_t seed = 1;
    // The save folder is removed when the process ends: its flushes need not reach the disk.
    bool throwawaySave = false;
};

// The save folder created and the store opened in it, the frame size with the 640 x 960 design space
// at exact fit, 1/60 s frames, a silent audio backend that keeps no calls (the desktop host puts its
// mixer in place after), the random generator seeded. Returns false (with a log line) when the save folder cannot be made.
bool setUpEngine(const EngineSetup& setup);

// From now on each picture the game loads is decoded at once in the background, ahead of its first
// draw. Called before the launch, so that the first window's pictures are decoded while the game starts.
void decodePicturesAhead();

// Starts decoding the game's pictures in the background (the windows the game opens first come
// first), so that the windows built later take their pixels ready-made. Called after the launch (the
// folders are found through the game's search path).
void prefetchPictures();

// Ends every scene and puts the engine's singletons back (host shutdown).
void tearDownEngine();

// "640x960" -> 640, 960 (both 1..16384).
bool parseFrameSize(const std::string& text, int& width, int& height);

// A new empty folder under the system temp folder, or "" on failure.
std::string makeFreshTempDir(const std::string& prefix);
// Removes a folder and everything in it (best effort).
void removeTree(const std::string& dir);

}  // namespace hosts
