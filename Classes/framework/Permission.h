// Whether a room module is open (its Key flag) and whether advertisements are enabled.
#pragma once

class Permission {
public:
    static Permission* getInstance();

    // False for a module id the table lacks; else the bool saved under the module's Key.
    bool getModulePermission(int moduleId);
    // Saves true under the module's Key and flushes; nothing for an unknown module.
    void unlockModule(int moduleId);
    // The saved "Enum_SaveID_IsShowAd" flag, false when absent.
    bool isEnableShowAd();
    void disableShowAd();
    void reset() {}

private:
    Permission() = default;
};
