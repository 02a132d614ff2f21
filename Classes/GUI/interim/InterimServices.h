// INTERIM: a stand-in for the sprite-sheet resource service so the windows build and run before it
// lands. Delete this file and its .cpp once the real ResourceManager is in main.
#pragma once

class ResourceManager {
public:
    static ResourceManager* getInstance();
    void loadResourceByScene(int scene);
    void removeResourceByScene(int scene, bool clear);
    void delayClearMemory();
};
