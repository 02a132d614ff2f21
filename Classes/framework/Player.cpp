/*
 * Tracks progress through the current job in memory and keeps the coin balance in saved storage.
 * startFixSubModule sets the current id, and finishSubMoudle moves it to the finished list that
 * the progress queries read. Coin changes go through clampCoins and SaveManage instead, so they
 * outlive reset.
 */
#include "framework/Player.h"

#include <algorithm>
#include <climits>

#include "framework/SaveManage.h"

Player* Player::getInstance() {
    static Player* s_instance = nullptr;
    if (!s_instance) s_instance = new Player();
    return s_instance;
}

void Player::startFixSubModule(int id) {
    _currentSubModule = id;
    _isCurrentSubModuleFinished = false;
}

void Player::finishSubMoudle() {
    // Repeats are not filtered: an id finished twice counts twice toward the three that
    // isFinishModule needs.
    _finishedSubModules.push_back(_currentSubModule);
    _currentSubModule = 0;
    _isCurrentSubModuleFinished = false;
}

bool Player::isFixedSubModule(int id) const {
    return std::find(_finishedSubModules.begin(), _finishedSubModules.end(), id) != _finishedSubModules.end();
}

bool Player::isFinishModule() const { return _finishedSubModules.size() == 3; }

int Player::finishFixedWindowsCount() const { return (int)_finishedSubModules.size(); }

void Player::reset() {
    _currentSubModule = 0;
    _isCurrentSubModuleFinished = false;
    _finishedSubModules.clear();
    _parameters.clear();
}

void Player::addParameter(const std::string& key, const std::string& value) { _parameters.emplace(key, value); }

std::string Player::getParameter(const std::string& key) const {
    auto it = _parameters.find(key);
    return it == _parameters.end() ? std::string() : it->second;
}

int Player::clampCoins(long long coins) {
    if (coins < 0) return 0;
    if (coins > INT_MAX) return INT_MAX;
    return (int)coins;
}

int Player::getCoins() const { return clampCoins(SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0)); }

int Player::addCoins(int delta) {
    // The sum is made in long long because int could overflow first: 2147483647 + 10 is held at
    // 2147483647, and 50 - 80 becomes 0.
    const int coins = clampCoins((long long)getCoins() + delta);
    SaveManage::getInstance()->setIntSave(SAVE_ID_INT_COIN, coins);
    return coins;
}
