// One getter per configuration file, each opening the file through the JsonReader cache.
#pragma once
#include "framework/JsonReader.h"
#include "framework/KivSingleton.h"

class ConfigDataCenter : public kiv::Singleton<ConfigDataCenter, kiv::SingletonBase> {
public:
    static constexpr const char* kGather = "config/Gather.json";
    static constexpr const char* kMessageBox = "config/messageBox.json";
    static constexpr const char* kSound = "config/Sound.json";
    static constexpr const char* kAnimation = "config/Ani.json";
    static constexpr const char* kMessage = "config/Message.json";
    static constexpr const char* kItem = "config/Item.json";
    static constexpr const char* kRoles = "config/Role.json";
    static constexpr const char* kModule = "config/Module.json";
    static constexpr const char* kDailyTask = "config/DailyTask.json";
    static constexpr const char* kWindow = "config/Window.json";
    static constexpr const char* kToy = "config/Toy.json";
    static constexpr const char* kSceneDialog = "config/SceneDialog.json";

    ~ConfigDataCenter() override;

    // Each gives the file's document, or null when the file gives none.
    const JsonDocument* gather() const;
    // The first element of the root array of config/messageBox.json, or null.
    const JsonValue* messageBox() const;
    const JsonDocument* sound() const;
    const JsonDocument* animation() const;
    const JsonDocument* message() const;
    const JsonDocument* item() const;
    const JsonDocument* roles() const;
    const JsonDocument* module() const;
    const JsonDocument* dailyTask() const;
    const JsonDocument* window() const;
    const JsonDocument* toy() const;
    const JsonDocument* sceneDialog() const;

    void purgeGather();
    void purgeMessageBox();
    void purgeSound();
    void purgeAnimation();
    void purgeMessage();
    void purgeItem();
    void purgeRoles();
    void purgeModule();
    void purgeDailyTask();
    void purgeWindow();
    void purgeToyPatch();
    void purgeSceneDialog();
};
