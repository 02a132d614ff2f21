/*
 * Answers both questions with fixed switches on the raw id; an id in no case gets no back action
 * and no hiding. For example, 31 asks to leave but keeps the banner, while 80 asks to leave and
 * hides it.
 */
#include "GUI/WindowRules.h"

BackKeyAction backKeyActionFor(int id) {
    switch (id) {
        case 0:
        case 1:
            return BackKeyAction::ExitAd;
        case 6: case 13: case 20: case 30: case 31: case 32: case 33: case 40: case 41:
        case 50: case 60: case 61: case 70: case 71: case 80: case 81:
            return BackKeyAction::LeaveRequest;
        case 8: case 9: case 11: case 17: case 18:
            return BackKeyAction::Close;
        default:
            return BackKeyAction::None;
    }
}

bool entryHidesBanner(int id) {
    switch (id) {
        case 0: case 1: case 2: case 3: case 4: case 7: case 9: case 12: case 15: case 16: case 18: case 80: case 81:
            return true;
        default:
            return false;
    }
}
