/*
 * Builds a scrolling weather page from one JSON document and sets two native ads into it.
 * viewDidLoad creates the fixed labels and boxes, viewWillAppear fills them through
 * showDetailWeather, and viewDidLayoutSubviews stacks the page from top to bottom, rebuilding the
 * hourly and daily lists from weatherAll_ on the way. Shortly after each appearance the ad views
 * go through placeAd, and later layout passes keep them in the gaps left for them. The small JSON
 * readers turn absent or mistyped data into null, 0 or an empty string.
 */
#include "ads/WeatherViewController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/NativeViewController.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/theme/AppTheme.h"

namespace {
constexpr const char* kWeatherViewControllerTag = "WeatherViewController";
constexpr double kAdHeight = 63;

// Returns a reference into j, or to a shared null value if j is no object or lacks the key.
// Lookups can therefore be nested without checks, and a gap anywhere on the path ends as null.
// Don't hold the reference across a change of the document.
const nlohmann::json& at(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none;
    return j.is_object() && j.contains(key) ? j[key] : none;
}
const nlohmann::json& first(const nlohmann::json& j) {
    static const nlohmann::json none;
    return j.is_array() && !j.empty() ? j[0] : none;
}
double number(const nlohmann::json& j) { return j.is_number() ? j.get<double>() : 0; }
std::string text(const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }

// The picture of an icon code, cut to its centre square by the view.
std::shared_ptr<ui::ImageView> weatherImage(const std::string& icon) {
    auto view = std::make_shared<ui::ImageView>(icon.empty() ? nullptr : ui::Image::named(icon + "@2x.png"));
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    return view;
}

std::shared_ptr<ui::Label> label(const ui::Font& font, const ui::Color& colour, const std::string& value,
                                 ui::TextAlignment alignment = ui::TextAlignment::Center) {
    auto l = std::make_shared<ui::Label>();
    l->setFont(font);
    l->setTextColor(colour);
    l->setText(value);
    l->setTextAlignment(alignment);
    return l;
}
}  // namespace

// Starts with a null document, so *weatherAll_ can be read before setWeatherAll is called. The
// destructor is defined in this source, where the JSON type is complete, as unique_ptr needs for
// the delete.
WeatherViewController::WeatherViewController() : weatherAll_(std::make_unique<nlohmann::json>()) {}
WeatherViewController::~WeatherViewController() = default;

// Only stores a copy: the labels change when showDetailWeather runs next, the two lists at the
// next layout pass.
void WeatherViewController::setWeatherAll(const nlohmann::json& weather) { *weatherAll_ = weather; }

// Rounds up, not to the nearest: 21.2 gives 22°C and -3.7 gives -3°C.
std::string WeatherViewController::temperatureText(double celsius) {
    return fnd::format("%d°C", static_cast<int>(std::ceil(celsius)));
}

std::string WeatherViewController::rainText(double pop) {
    // Cut to whole per cent, but 0.57 is 57 % although 0.57 * 100 is 56.99…
    return fnd::format("%d%%", static_cast<int>(std::floor(pop * 100 + 1e-9)));
}

std::string WeatherViewController::windText(double speed) { return fnd::format("%0.1fm/s", speed); }

void WeatherViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    scrollView = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView);
    viewTop = std::make_shared<ui::View>();
    lblCityName = label(AppTheme::fontB(20), AppTheme::black(), cityName);
    lblDate = label(AppTheme::fontR(15), AppTheme::textMedium(), "");
    viewTop->addSubview(lblCityName);
    viewTop->addSubview(lblDate);
    lblDescription = label(AppTheme::fontB(22), AppTheme::black(), "");
    imageViewWeather = weatherImage("");
    lblTemperatures = label(AppTheme::fontB(30), AppTheme::textStrong(), "", ui::TextAlignment::Left);
    lblAir = label(AppTheme::fontR(17), AppTheme::textStrong(), "통합 대기| 매우 나쁨");
    miniWhitBox1 = miniWhitBox("최고 기온");
    miniWhitBox2 = miniWhitBox("최저 기온");
    miniWhitBox3 = miniWhitBox("풍속");
    miniWhitBox4 = miniWhitBox("습도");
    lblHourlyWeatherTitle = label(AppTheme::fontR(15), AppTheme::textMedium(), "시간대별 날씨", ui::TextAlignment::Left);
    lblDaylyWeatherTitle = label(AppTheme::fontR(15), AppTheme::textMedium(), "주간 날씨", ui::TextAlignment::Left);
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
             viewTop, lblDescription, imageViewWeather, lblTemperatures, lblAir, miniWhitBox1, miniWhitBox2,
             miniWhitBox3, miniWhitBox4, lblHourlyWeatherTitle, lblDaylyWeatherTitle})
        scrollView->addSubview(v);
}

std::shared_ptr<ui::View> WeatherViewController::miniWhitBox(const std::string& title) {
    auto box = std::make_shared<ui::View>();
    // White boxes carry dark text; in dark mode the box takes the base colour
    // so that its light text stays readable.
    box->setBackgroundColor(AppTheme::modeType() == 1 ? AppTheme::base() : AppTheme::white());
    box->layer().cornerRadius = 5;
    auto titleLabel = label(AppTheme::fontB(13), AppTheme::textStrong(), title);
    // The tags are how layoutMiniWhitBox and the layout pass find the two labels again.
    titleLabel->setTag(kBoxTitleTag);
    auto value = label(AppTheme::fontR(12), AppTheme::textMedium(), "");
    value->setTag(kBoxValueTag);
    box->addSubview(titleLabel);
    box->addSubview(value);
    return box;
}

// Writes the value text only; the frames come from viewDidLayoutSubviews. A box without a label
// under the value tag is left as it is.
void WeatherViewController::layoutMiniWhitBox(ui::View& box, const std::string& valueText) {
    if (auto value = std::dynamic_pointer_cast<ui::Label>(box.viewWithTag(kBoxValueTag)))
        value->setText(valueText);
}

void WeatherViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    showDetailWeather();
    // The ad controllers are made on the first appearance and kept, so coming back to the page
    // uses the same two.
    if (!nativeViewControllerMiddle) {
        nativeViewControllerMiddle = NativeViewController::init();
        nativeViewControllerMiddle->nativeAdStyle = 7;
        nativeViewControllerMiddle->rootViewController = shared_from_this();
    }
    if (!nativeViewControllerBottom) {
        nativeViewControllerBottom = NativeViewController::init();
        nativeViewControllerBottom->nativeAdStyle = 8;
        nativeViewControllerBottom->rootViewController = shared_from_this();
    }
    std::weak_ptr<WeatherViewController> weak =
        std::static_pointer_cast<WeatherViewController>(shared_from_this());
    // Held weakly, so the page may go away during the delay. Inside, view() is called for its side
    // effect: it loads the view before lineTop and lineBottom are used.
    fnd::RunLoop::main().after(0.02, [weak] {
        auto s = weak.lock();
        if (!s) return;
        for (const auto& native : {s->nativeViewControllerMiddle, s->nativeViewControllerBottom}) {
            native->view();
            native->lineTop->setHidden(true);
            native->lineBottom->setHidden(true);
        }
        s->showNativeAdd(s->nativeViewControllerMiddle->view());
        s->showNativeAdd2(s->nativeViewControllerBottom->view());
    });
}

void WeatherViewController::showDetailWeather() {
    // The labels exist only after viewDidLoad, so an earlier call does nothing; viewWillAppear
    // fills them later.
    if (!isViewLoaded()) return;
    const auto& all = *weatherAll_;
    const auto& current = at(all, "current");
    const auto& sky = first(at(current, "weather"));
    lblDate->setText(DateHelper::stringWithFormat(fnd::Date::now(), "MMM d EEEE hh"));
    lblDescription->setText(text(at(sky, "description")));
    imageViewWeather->setImage(text(at(sky, "icon")).empty() ? nullptr
                                                             : ui::Image::named(text(at(sky, "icon")) + "@2x.png"));
    // A missing temperature leaves the label empty instead of showing 0°C, and the layout then
    // reserves a width of 90 for it.
    lblTemperatures->setText(current.is_object() && current.contains("temp")
                                 ? temperatureText(number(at(current, "temp")))
                                 : std::string());
    const auto& air = at(first(at(at(all, "airPollution"), "list")), "main");
    lblAir->setText(fnd::format("통합 대기| %d", static_cast<int>(number(at(air, "aqi")))));
    // The new texts have other widths, and the hourly and daily lists are built in the layout
    // pass, so the page must be laid out again.
    view()->setNeedsLayout();
    // Today's entry: the last one whose day is today.
    const int today = DateHelper::intDefault(fnd::Date::now());
    const nlohmann::json* todayEntry = nullptr;
    const auto& daily = at(all, "daily");
    if (daily.is_array())
        for (const auto& entry : daily)
            if (DateHelper::intDefault(fnd::Date::from1970Seconds(number(at(entry, "dt")))) == today)
                todayEntry = &entry;
    // Without an entry for today this is null and both temperature boxes show 0°C. The conditional
    // yields a temporary, which the const reference keeps alive to the end of the method.
    const auto& temps = todayEntry ? at(*todayEntry, "temp") : nlohmann::json();
    layoutMiniWhitBox(*miniWhitBox1, temperatureText(number(at(temps, "max"))));
    layoutMiniWhitBox(*miniWhitBox2, temperatureText(number(at(temps, "min"))));
    layoutMiniWhitBox(*miniWhitBox3, windText(number(at(current, "wind_speed"))));
    layoutMiniWhitBox(*miniWhitBox4, fnd::format("%d%%", static_cast<int>(number(at(current, "humidity")))));
}

// Frames start from the bottom of what lies above, so the order of the steps matters. Going down,
// viewTop ends at 95, the description at 150, the picture at 205, the air label at 245, the boxes
// at 315, the hourly title at 435, its list at 600 and the daily title at 640.
void WeatherViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().size.width;
    view()->setBackgroundColor(AppTheme::background());
    scrollView->setFrame(view()->bounds());
    viewTop->setBackgroundColor(AppTheme::base());
    viewTop->layer().cornerRadius = 5;
    viewTop->setFrame({15, 15, w - 30, 80});
    lblCityName->setText(cityName);
    // The page's black headings would vanish on the dark background.
    const ui::Color heading = AppTheme::modeType() == 1 ? AppTheme::textStrong() : AppTheme::black();
    lblCityName->setTextColor(heading);
    lblDescription->setTextColor(heading);
    lblCityName->setFrame({0, 10, w - 30, 28});
    lblDate->setFrame({0, lblCityName->frame().maxY() + 10, w - 30, 20});
    lblDescription->setFrame({0, viewTop->frame().maxY() + 30, w, 25});
    const double textW = lblTemperatures->text().empty() ? 90 : lblTemperatures->sizeThatFits({1000, 40}).width;
    // Centres picture, gap and text as one group, 40 + 2 + textW wide. With a page width of 375
    // and a text width of 60 it runs from 136.5 to 238.5.
    const double groupX = w / 2 - (textW + 42) / 2;
    imageViewWeather->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageViewWeather->setClipsToBounds(true);
    imageViewWeather->setFrame({groupX, lblDescription->frame().maxY() + 15, 40, 40});
    lblTemperatures->setFrame({imageViewWeather->frame().maxX() + 2, imageViewWeather->frame().minY(), textW, 40});
    const double airW = lblAir->sizeThatFits({w, 20}).width;
    lblAir->setFrame({(w - airW) / 2, imageViewWeather->frame().maxY() + 20, airW, 20});
    // The 60 is two margins of 15 and three gaps of 10. A width of 375 gives boxes of 78.75, the
    // first at 15, the second at 103.75 and the last ending at 360.
    const double boxW = (w - 60) / 4;
    double x = 15;
    for (const auto& box : {miniWhitBox1, miniWhitBox2, miniWhitBox3, miniWhitBox4}) {
        box->setFrame({x, lblAir->frame().maxY() + 20, boxW, 50});
        for (int tag : {kBoxTitleTag, kBoxValueTag})
            if (auto l = box->viewWithTag(tag)) l->setFrame({0, tag == kBoxTitleTag ? 5.0 : 25.0, boxW, 20});
        x += boxW + 10;
    }
    // The 100 points hold the middle ad, which takes 20 to 83 of them; the gap stays when there is
    // no ad.
    lblHourlyWeatherTitle->setFrame({15, miniWhitBox1->frame().maxY() + 100, 120, 20});
    // Must come before the daily title is placed, since the first call creates hourlyScrollView.
    // Likewise layoutDaylyWeather has to run before daylyView is read for the content size.
    layoutHourlyWeather();
    lblDaylyWeatherTitle->setFrame({15, hourlyScrollView->frame().maxY() + 20, 120, 20});
    layoutDaylyWeather();
    // The last 100 points hold the bottom ad. With five days the list ends at 872, the ad fills
    // 887 to 950 and the content is 972 high.
    scrollView->setContentSize({w, daylyView->frame().maxY() + 100});
    if (adMiddle_) adMiddle_->setFrame({15, miniWhitBox1->frame().maxY() + 20, w - 30, kAdHeight});
    if (adBottom_) adBottom_->setFrame({15, daylyView->frame().maxY() + 15, w - 30, kAdHeight});
}

void WeatherViewController::layoutHourlyWeather() {
    const double w = view()->bounds().size.width;
    if (!hourlyScrollView) {
        hourlyScrollView = std::make_shared<ui::ScrollView>();
        hourlyScrollView->setBackgroundColor(ui::Color::clear());
        scrollView->addSubview(hourlyScrollView);
    }
    hourlyScrollView->setFrame({0, lblHourlyWeatherTitle->frame().maxY() + 15, w, 150});
    // The cells are built anew on each layout pass, so the old ones have to go first or they would
    // pile up.
    for (const auto& old : hourlyScrollView->subviews()) old->removeFromSuperview();
    const auto& hourly = at(*weatherAll_, "hourly");
    double right = 0;
    if (hourly.is_array()) {
        for (int i = 0; i < std::min<int>(kHours, static_cast<int>(hourly.size())); ++i) {
            const auto& entry = hourly[i];
            auto cell = std::make_shared<ui::View>(ui::Rect{10.0 + 80 * i, 0, 80, 150});
            auto hour = label(AppTheme::fontB(13), AppTheme::textStrong(),
                              DateHelper::stringWithFormat(fnd::Date::from1970Seconds(number(at(entry, "dt"))), "a hh"));
            hour->setFrame({0, 0, 80, 20});
            auto picture = weatherImage(text(at(first(at(entry, "weather")), "icon")));
            picture->setFrame({30, 30, 30, 30});
            auto temp = label(AppTheme::fontR(12), AppTheme::textMedium(), temperatureText(number(at(entry, "temp"))));
            temp->setFrame({0, 70, 80, 20});
            auto rain = label(AppTheme::fontR(12), AppTheme::textMedium(), rainText(number(at(entry, "pop"))));
            rain->setFrame({0, 100, 80, 20});
            for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{hour, picture, temp, rain})
                cell->addSubview(v);
            hourlyScrollView->addSubview(cell);
            right = cell->frame().maxX();
        }
    }
    // Three cells of 80 starting at 10 end at 250 and give a content width of 260. Without entries
    // right stays 0 and the width is 10.
    hourlyScrollView->setContentSize({right + 10, 150});
}

void WeatherViewController::layoutDaylyWeather() {
    const double w = view()->bounds().size.width;
    if (!daylyView) {
        daylyView = std::make_shared<ui::View>();
        daylyView->setBackgroundColor(ui::Color::clear());
        scrollView->addSubview(daylyView);
    }
    for (const auto& old : daylyView->subviews()) old->removeFromSuperview();
    const auto& daily = at(*weatherAll_, "daily");
    double bottom = 0;
    if (daily.is_array()) {
        for (int i = 0; i < std::min<int>(kDays, static_cast<int>(daily.size())); ++i) {
            const auto& entry = daily[i];
            auto row = std::make_shared<ui::View>(ui::Rect{0, 20.0 + 40 * i, w, 40});
            auto date = label(AppTheme::fontB(15), AppTheme::textStrong(),
                              DateHelper::stringWithFormat(fnd::Date::from1970Seconds(number(at(entry, "dt"))), "MM. dd.EEEE"),
                              ui::TextAlignment::Left);
            date->setFrame({15, 0, 150, 40});
            auto picture = weatherImage(text(at(first(at(entry, "weather")), "icon")));
            picture->setFrame({date->frame().maxX(), 5, 30, 30});
            const auto& temps = at(entry, "temp");
            auto pair = label(AppTheme::fontB(15), AppTheme::textMedium(),
                              fnd::format("%d°C/%d°C", static_cast<int>(std::ceil(number(at(temps, "max")))),
                                          static_cast<int>(std::ceil(number(at(temps, "min"))))),
                              ui::TextAlignment::Left);
            // Measured because the width varies with digits and signs; the rain label instead has
            // a fixed place, ending 15 from the right edge.
            const double pairW = pair->sizeThatFits({1000, 40}).width;
            pair->setFrame({picture->frame().maxX() + 5, 0, pairW, 40});
            auto rain = label(AppTheme::fontR(12), AppTheme::textMedium(), rainText(number(at(entry, "pop"))));
            rain->setFrame({w - 15 - 50, 0, 50, 40});
            for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{date, picture, pair, rain})
                row->addSubview(v);
            daylyView->addSubview(row);
            bottom = row->frame().maxY();
        }
    }
    // Set last because it needs the end of the last row: five rows of 40 starting at 20 end at
    // 220, so the height is 230. Without rows it is 10.
    daylyView->setFrame({0, lblDaylyWeatherTitle->frame().maxY() + 2, w, bottom + 10});
}

// Sizes the ad at once but adds it to the scroll view 0.1 s later, unless one of them is gone by
// then. The y is provisional: the requested layout pass sets it again from adMiddle_ or adBottom_.
// The offsets 20 and 15 therefore stand both there and in the callers, and must change together.
void WeatherViewController::placeAd(const std::shared_ptr<ui::View>& ad, double y) {
    fnd::Log::debug(kWeatherViewControllerTag, fnd::format("%f", ad->frame().width()));
    ad->setFrame({15, y, view()->bounds().size.width - 30, kAdHeight});
    view()->setNeedsLayout();
    std::weak_ptr<ui::View> weakAd = ad;
    std::weak_ptr<ui::ScrollView> weakScroll = scrollView;
    fnd::RunLoop::main().after(0.1, [weakAd, weakScroll] {
        auto a = weakAd.lock();
        auto s = weakScroll.lock();
        if (!a || !s) return;
        a->layer().cornerRadius = 5;
        s->addSubview(a);
    });
}

void WeatherViewController::showNativeAdd(const std::shared_ptr<ui::View>& ad) {
    // Kept before placeAd asks for layout, so that the pass can position the ad; placeAd's timer
    // holds it only weakly.
    adMiddle_ = ad;
    placeAd(ad, miniWhitBox1->frame().maxY() + 20);
}

void WeatherViewController::showNativeAdd2(const std::shared_ptr<ui::View>& ad) {
    adBottom_ = ad;
    // daylyView is created by the first layout pass; before that y is 0, and the pass then puts
    // the ad below the list.
    placeAd(ad, daylyView ? daylyView->frame().maxY() + 15 : 0);
}
