/*
 * Trades one resource for another at a whole-number rate. Each frame Update first fits the
 * slider's maximum to the amount read last, then UpdateUI reads the inventory afresh, keeps it in
 * currentSourceAmount_ and writes both preview labels; moving the slider runs the same UpdateUI.
 * The sell button leads to ExchangeResources, which tests that kept amount, moves the units
 * through ResourceSystem and puts the slider back to its minimum.
 */
#include "ResourceExchangeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "AmountFormat.h"
#include "ResourceSystem.h"
#include "ResourceUIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/util/Log.h"

ISLES_REGISTER_COMPONENT(ResourceExchangeManager)

using namespace isles;

void ResourceExchangeManager::Reflect(Archive& ar) {
    Field(ar, "resourceUIManager", resourceUIManager_, kState);
    Field(ar, "sourceResourceType", sourceResourceType);
    Field(ar, "targetResourceType", targetResourceType);
    Field(ar, "sourceAmountText", sourceAmountText);
    Field(ar, "targetAmountText", targetAmountText);
    Field(ar, "sourceResourceImage", sourceResourceImage);
    Field(ar, "targetResourceImage", targetResourceImage);
    Field(ar, "displayImage", displayImage);
    Field(ar, "exchangeSlider", exchangeSlider);
    Field(ar, "sellButton", sellButton);
    // The range starts at the same 1 that RateIsValid tests. The methods that divide or trade
    // still test the rate themselves and do not lean on this bound.
    Field(ar, "exchangeRate", exchangeRate, Range{1, 1000000});
    Field(ar, "currentSourceAmount", currentSourceAmount_, kState);
    Field(ar, "resourceSystem", resourceSystem_, kState);
}

void ResourceExchangeManager::Start() {
    resourceSystem_ = FindObjectOfType<ResourceSystem>(scene());
    resourceUIManager_ = FindObjectOfType<ResourceUIManager>(scene());
    if (!RateIsValid())
        Log::Error("ResourceExchangeManager '" + gameObject().name + "': exchangeRate " +
                   std::to_string(exchangeRate) + " must be at least 1; this forge exchanges nothing");
    SetIcons();
    if (exchangeSlider) {
        exchangeSlider->SetMinValue(1);
        // Set before the listener is added, so this first value does not run UpdateUI.
        exchangeSlider->SetValue(exchangeSlider->minValue());
        exchangeSlider->AddListener([self = Ref<ResourceExchangeManager>(this)](float v) {
            if (self) self->UpdateUI(v);
        });
    }
    if (sellButton) sellButton->AddListener([self = Ref<ResourceExchangeManager>(this)] {
        if (self) self->ExchangeResources();
    });
}

void ResourceExchangeManager::Update() {
    SetSliderMaximum();
    UpdateUI(exchangeSlider ? exchangeSlider->value() : 1);
}

// Called from Start alone, so both resource types must be set before then for the pictures to
// match. An empty sprite name leaves the image as it was.
void ResourceExchangeManager::SetIcons() {
    if (!resourceUIManager_) return;
    std::string source = resourceUIManager_->GetResourceSprite(sourceResourceType);
    std::string target = resourceUIManager_->GetResourceSprite(targetResourceType);
    if (sourceResourceImage && !source.empty()) sourceResourceImage->sprite = source;
    for (Image* image : {targetResourceImage.Get(), displayImage.Get()})
        if (image && !target.empty()) image->sprite = target;
}

// Setting a bound re-clamps the value, and with the bounds crossed (fewer source units than the
// rate) a re-clamp flips the value between them; so the bound is only touched when it moves.
void ResourceExchangeManager::SetSliderMaximum() {
    if (!exchangeSlider) return;
    // Whole target units the held amount pays for: 10 held at rate 3 gives 3, and 2 held gives 0,
    // which is below the minimum of 1 and crosses the bounds. The rate is tested first because a
    // rate of 0 would divide by zero.
    float most = RateIsValid()
                     ? std::floor(static_cast<float>(currentSourceAmount_) / static_cast<float>(exchangeRate))
                     : 0.0f;
    if (most != exchangeSlider->maxValue()) exchangeSlider->SetMaxValue(most);
}

// With the bounds crossed the maximum wins: the player can buy nothing, so the labels read what
// is held and 0, and selling does nothing.
float ResourceExchangeManager::ClampToSlider(float v) const {
    if (!exchangeSlider) return v;
    float lo = exchangeSlider->minValue(), hi = exchangeSlider->maxValue();
    if (hi < lo) return hi;
    return std::clamp(v, lo, hi);
}

// With 10 held, rate 3 and the slider at 2.7, the labels read 10 - 3 * 2 = 4 kept and 2 bought. An
// invalid rate counts as 0 bought, so the first label shows the whole amount.
void ResourceExchangeManager::UpdateUI(float sliderValue) {
    int held = resourceSystem_ ? resourceSystem_->GetResourceAmount(sourceResourceType) : 0;
    currentSourceAmount_ = held;
    float v = RateIsValid() ? ClampToSlider(sliderValue) : 0.0f;
    // Negative when the inventory shrank after the slider's maximum was set. With the slider at 3,
    // rate 3 and only 5 left, this is -4: the source label shows 0 and the target label floor(5 /
    // 3) = 1.
    int64_t left = held - int64_t{exchangeRate} * static_cast<int64_t>(std::floor(v));
    UpdateResourceDisplay(sourceShown_, static_cast<float>(std::max<int64_t>(left, 0)), sourceAmountText.Get());
    // Asking for more than is held: show the most the player can buy instead.
    if (left < 0) v = static_cast<float>(held) / static_cast<float>(exchangeRate);
    UpdateResourceDisplay(targetShown_, std::floor(v), targetAmountText.Get());
}

// The affordability test uses the amount read by the last UpdateUI, which runs every frame.
void ResourceExchangeManager::ExchangeResources() {
    if (!RateIsValid() || !exchangeSlider || !resourceSystem_) return;
    int n = static_cast<int>(std::floor(ClampToSlider(exchangeSlider->value())));
    if (n <= 0) return;
    // Worked out in 64 bits, since a large rate times a large count can pass the int range. Once
    // the test below has passed, the cost is no larger than an int amount, so the cast back loses
    // nothing.
    int64_t cost = int64_t{exchangeRate} * n;
    if (currentSourceAmount_ < cost) return;
    resourceSystem_->AdjustResources(sourceResourceType, static_cast<int>(-cost));
    resourceSystem_->AdjustResources(targetResourceType, n);
    // The new amount has to be read before the maximum is computed from it, and the maximum set
    // before the slider goes back. Selling 2 units from 10 at rate 3 leaves 4, so the maximum
    // becomes 1 and the labels read 1 and 1.
    currentSourceAmount_ = resourceSystem_->GetResourceAmount(sourceResourceType);
    SetSliderMaximum();
    exchangeSlider->SetValue(exchangeSlider->minValue());
    UpdateUI(exchangeSlider->value());
}

void ResourceExchangeManager::UpdateResourceDisplay(FormattedText<float>& shown, float amount, TextLabel* uiElement) {
    if (uiElement) shown.Write(*uiElement, [amount] { return FormatResourceAmount(amount); }, amount);
}

// An index outside the list, such as -1, hides every label; empty entries are skipped but still
// count as a position.
void ResourceExchangeManager::ActivateSelectedText(const std::vector<Ref<TextLabel>>& textArray,
                                                   int selectedType) {
    for (size_t i = 0; i < textArray.size(); ++i)
        if (textArray[i]) textArray[i]->gameObject().SetActive(static_cast<int>(i) == selectedType);
}

std::string ResourceExchangeManager::FormatResourceAmount(float amount) { return AmountFormat::TwoDecimals(amount); }
