#pragma once
// The panel of an exchange forge: a slider picks how many target units to buy at `exchangeRate`
// source units each, two labels preview what the player keeps and gets, and the sell button
// trades. Reads the inventory every frame, open or not. The forge above it sets the resources.
// Needs in the scene: ResourceSystem, ResourceUIManager.
#include <string>
#include <vector>

#include "DependencyClasses.h"
#include "FormattedText.h"
#include "platform/core/Component.h"

namespace isles {
class Button;
class Image;
class Slider;
class TextLabel;
}  // namespace isles
class ResourceSystem;
class ResourceUIManager;

class ResourceExchangeManager : public isles::Behaviour {
    ISLES_COMPONENT(ResourceExchangeManager)
public:
    ResourceType sourceResourceType = ResourceType::Wood;
    ResourceType targetResourceType = ResourceType::Planks;
    isles::Ref<isles::TextLabel> sourceAmountText;  // what the player keeps
    isles::Ref<isles::TextLabel> targetAmountText;  // what the player gets
    isles::Ref<isles::Image> sourceResourceImage;
    isles::Ref<isles::Image> targetResourceImage;
    isles::Ref<isles::Image> displayImage;
    isles::Ref<isles::Slider> exchangeSlider;
    isles::Ref<isles::Button> sellButton;
    int exchangeRate = 3;  // source units per target unit; must be at least 1

    void Reflect(isles::Archive& ar) override;
    void Start() override;
    void Update() override;

    // Reads the source amount and writes both previews; also the slider's change listener.
    void UpdateUI(float sliderValue);
    // The sell button: trades floor(slider value) target units if the last read amount pays.
    void ExchangeResources();

    int currentSourceAmount() const { return currentSourceAmount_; }

private:
    isles::Ref<ResourceUIManager> resourceUIManager_;
    int currentSourceAmount_ = 0;
    isles::Ref<ResourceSystem> resourceSystem_;

    bool RateIsValid() const { return exchangeRate >= 1; }
    void SetIcons();
    void SetSliderMaximum();
    float ClampToSlider(float v) const;
    void UpdateResourceDisplay(FormattedText<float>& shown, float amount, isles::TextLabel* uiElement);
    FormattedText<float> sourceShown_, targetShown_;
    // Shows the label at `selectedType` and hides the others, for panels with one label per
    // resource; no panel of ours has them yet.
    void ActivateSelectedText(const std::vector<isles::Ref<isles::TextLabel>>& textArray, int selectedType);
    static std::string FormatResourceAmount(float amount);
};
