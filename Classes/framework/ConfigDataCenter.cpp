/*
 * Maps each configuration file to a getter and a purge method, both of which go through the shared
 * JsonReader. The first get reads and parses the file, and later gets return the same cached
 * document until it is purged. The documents belong to JsonReader, so a pointer from a getter must
 * not be used after the matching purge.
 */
#include "framework/ConfigDataCenter.h"

namespace {
const JsonDocument* openFile(const char* name) { return JsonReader::getInstance()->open(name); }
void purgeFile(const char* name) { JsonReader::getInstance()->purge(name); }
}  // namespace

// Empties the whole JsonReader cache, including documents that other code opened directly through
// JsonReader.
ConfigDataCenter::~ConfigDataCenter() { JsonReader::getInstance()->purgeAll(); }

const JsonDocument* ConfigDataCenter::gather() const { return openFile(kGather); }

const JsonValue* ConfigDataCenter::messageBox() const {
    const JsonDocument* doc = openFile(kMessageBox);
    // rapidjson requires an array and an index in range for [0], so any other root gives null
    // here.
    if (!doc || !doc->IsArray() || doc->Empty()) return nullptr;
    return &(*doc)[0];
}

const JsonDocument* ConfigDataCenter::sound() const { return openFile(kSound); }
const JsonDocument* ConfigDataCenter::animation() const { return openFile(kAnimation); }
const JsonDocument* ConfigDataCenter::message() const { return openFile(kMessage); }
const JsonDocument* ConfigDataCenter::item() const { return openFile(kItem); }
const JsonDocument* ConfigDataCenter::roles() const { return openFile(kRoles); }
const JsonDocument* ConfigDataCenter::module() const { return openFile(kModule); }
const JsonDocument* ConfigDataCenter::dailyTask() const { return openFile(kDailyTask); }
const JsonDocument* ConfigDataCenter::window() const { return openFile(kWindow); }
const JsonDocument* ConfigDataCenter::toy() const { return openFile(kToy); }
const JsonDocument* ConfigDataCenter::sceneDialog() const { return openFile(kSceneDialog); }

void ConfigDataCenter::purgeGather() { purgeFile(kGather); }
void ConfigDataCenter::purgeMessageBox() { purgeFile(kMessageBox); }
void ConfigDataCenter::purgeSound() { purgeFile(kSound); }
void ConfigDataCenter::purgeAnimation() { purgeFile(kAnimation); }
void ConfigDataCenter::purgeMessage() { purgeFile(kMessage); }
void ConfigDataCenter::purgeItem() { purgeFile(kItem); }
void ConfigDataCenter::purgeRoles() { purgeFile(kRoles); }
void ConfigDataCenter::purgeModule() { purgeFile(kModule); }
void ConfigDataCenter::purgeDailyTask() { purgeFile(kDailyTask); }
void ConfigDataCenter::purgeWindow() { purgeFile(kWindow); }
// Drops the same cached file that toy() opens, despite the different name.
void ConfigDataCenter::purgeToyPatch() { purgeFile(kToy); }
void ConfigDataCenter::purgeSceneDialog() { purgeFile(kSceneDialog); }
