// Ids of the windows; an id is also the window's slot in the window registry.
#pragma once

enum WINDOW_ID : int {
    WINDOW_ID_NONE = -1,
    WINDOW_ID_LOADING = 0,
    WINDOW_ID_HOME = 1,
    WINDOW_ID_ALERT_DIALOG = 2,
    WINDOW_ID_NAV_MENU = 3,
    WINDOW_ID_GUIDE = 4,
    WINDOW_ID_DIALOG = 5,
    WINDOW_ID_HALL = 6,
    WINDOW_ID_UNLOCK_ITEM = 9,
    WINDOW_ID_LOCK_MODULE = 10,
    WINDOW_ID_BUY_SUCCESS = 11,
    WINDOW_ID_DAILY_TASK = 12,
    WINDOW_ID_SCENE_PREVIEW = 13,
    WINDOW_ID_LOTTERY = 14,
    WINDOW_ID_GAME_SCENE_LOADING = 15,
    WINDOW_ID_CELEBRATE = 16,
    WINDOW_ID_REWARD = 17,
    WINDOW_ID_PHOTO = 18,
    WINDOW_ID_PAY_CHECK = 19,
    WINDOW_ID_PARLOUR = 20,
    WINDOW_ID_TOILET = 30,
    WINDOW_ID_TOILET_SINK = 31,
    WINDOW_ID_TOILET_TOILET = 32,
    WINDOW_ID_TOILET_BATHTUB = 33,
    WINDOW_ID_KITCHEN = 40,
    WINDOW_ID_KITCHEN_SINK = 41,
    WINDOW_ID_BEDROOM = 50,
    WINDOW_ID_BALCONY = 60,
    WINDOW_ID_BALCONY_FLOWER = 61,
    WINDOW_ID_LAUNDRY = 70,
    WINDOW_ID_LAUNDRY_OUTSIDE = 71,
    WINDOW_ID_STUDY_ROOM = 80,
    WINDOW_ID_TOY_REPAIR = 81,
    WINDOW_ID_VIDEO_REWARD = 82,
    WINDOW_ID_VIDEO_GET_GIFT = 83,
};

// What the back key does in a window of that id.
enum class BackKeyAction { None, ExitAd, LeaveRequest, Close };
BackKeyAction backKeyActionFor(int windowId);
// Whether entering the screen hides the banner strip and the banner advertisement.
bool entryHidesBanner(int windowId);
