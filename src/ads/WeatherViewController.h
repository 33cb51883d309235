#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/ui/ViewController.h"

class NativeViewController;
namespace ui {
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

// One place's weather on one page: place and date, the sky and temperature
// with the air quality, four small boxes, the next 8 hours and the next 7
// days, and two native ads between the sections. Its presenter hands it the
// weather reply and the place name; the texts are fixed Korean ones.
class WeatherViewController : public ui::ViewController {
  public:
    static constexpr int kBoxTitleTag = 343434;
    static constexpr int kBoxValueTag = 565656;
    static constexpr int kHours = 8;
    static constexpr int kDays = 7;

    WeatherViewController();
    ~WeatherViewController() override;

    void setWeatherAll(const nlohmann::json& weather);
    std::string cityName;

    // The texts the page shows for a value.
    static std::string temperatureText(double celsius);  // rounded up
    static std::string rainText(double pop);             // "57%"
    static std::string windText(double speed);           // "3.4m/s"

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void showDetailWeather();
    void showNativeAdd(const std::shared_ptr<ui::View>& view);
    void showNativeAdd2(const std::shared_ptr<ui::View>& view);

    std::shared_ptr<ui::ScrollView> scrollView, hourlyScrollView;
    std::shared_ptr<ui::View> viewTop, daylyView;
    std::shared_ptr<ui::Label> lblCityName, lblDate, lblDescription, lblTemperatures, lblAir;
    std::shared_ptr<ui::ImageView> imageViewWeather;
    std::shared_ptr<ui::View> miniWhitBox1, miniWhitBox2, miniWhitBox3, miniWhitBox4;
    std::shared_ptr<ui::Label> lblHourlyWeatherTitle, lblDaylyWeatherTitle;
    std::shared_ptr<NativeViewController> nativeViewControllerMiddle, nativeViewControllerBottom;

  private:
    std::shared_ptr<ui::View> miniWhitBox(const std::string& title);
    void layoutMiniWhitBox(ui::View& box, const std::string& valueText);
    void layoutHourlyWeather();
    void layoutDaylyWeather();
    void placeAd(const std::shared_ptr<ui::View>& view, double y);

    std::unique_ptr<nlohmann::json> weatherAll_;
    std::shared_ptr<ui::View> adMiddle_, adBottom_;
};
