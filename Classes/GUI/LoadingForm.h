// The start-up loading screen: the loading animation for 2.0 s, then the title screen.
#pragma once
#include "GUI/Form.h"

class LoadingForm : public Form {
public:
    static engine::Scene* scene();
    LoadingForm();
    ~LoadingForm() override;
    bool init() override;
    void createUI();
    void goHome();
    static constexpr float kLoadingTime = 2.0f;

private:
    engine::Node* _root = nullptr;
};
