/*
 * Holds the single AppServices object, built on the first call to shared().
 */
#include "app/AppServices.h"

AppServices& AppServices::shared() {
    static AppServices services;
    return services;
}
