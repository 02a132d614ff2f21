// The current play: the sub-module being fixed and the ones finished; and the coin purse.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"

class Player : public engine::Ref {
public:
    static Player* getInstance();

    void startFixSubModule(int id);
    void finishSubMoudle();
    bool isFixedSubModule(int id) const;
    // Whether exactly three sub-modules are finished.
    bool isFinishModule() const;
    int finishFixedWindowsCount() const;
    void reset();
    // The first value of a key stays.
    void addParameter(const std::string& key, const std::string& value);
    std::string getParameter(const std::string& key) const;

    // Coins (saved under SAVE_ID_INT_COIN). Coin sums saturate within 0 and the largest int, so a
    // reward never wraps to a negative balance and a price never takes it below 0.
    static int clampCoins(long long coins);
    // The saved coins, never below 0.
    int getCoins() const;
    // Adds delta (negative to spend) with saturation, saves and flushes; returns the new balance.
    int addCoins(int delta);

    int _currentSubModule = 0;
    bool _isCurrentSubModuleFinished = false;  // set by the rooms when their job ends
    std::vector<int> _finishedSubModules;
    std::map<std::string, std::string> _parameters;

private:
    Player() = default;
};
