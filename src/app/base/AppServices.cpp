/*
 * Holds the single AppServices object, built on the first call to shared().
 */
#include "app/base/AppServices.h"

AppServices& AppServices::shared() {
    static AppServices services;
    return services;
}
