/*
 * Holds the wizard's categories and preset rows as static tables, hands them out as spans, finds a
 * row by its code and copies a row into an alarm's form values. Only the fields a row sets away
 * from their defaults (-1, 0 or an empty untick string) are written. The rest of the values stay
 * as the caller had them.
 */
#include "wizardpresets.h"

namespace tikvane {

namespace {

// Category order gives the hundreds of each preset's code: Health is position 1, so its presets
// run from 100.
constexpr const char *kCategories[] = {"Home/Family", "Health", "Work/Business", "Taxes/Bills", "Car"};

// Every preset opens a new alarm of its type, with its icon and its caption
// as message; the columns after that are what it sets besides.
constexpr WizardPreset kPresets[] = {
    // code, caption, type, icon, hour, month, every count and unit, start hour, days to untick
    {0, "Take a walk with the dog.", atDaily, "SMILE", 19},
    {1, "Feed the pet.", atDaily, "HAMBURGER", 9},
    {2, "Seasonal sales in the store.", atAnnualy, "STAR", 12, 4},
    {3, "Water the flowers.", atRegular, "HOME", -1, 0, 2, ruDays, 12},
    {4, "Do not miss the TV show/series.", atDaily, "KINO", 12},
    {5, "Family holiday/anniversary.", atAnnualy, "SMILE", 7},
    {6, "Birthdays.", atAnnualy, "SMILE", 7},
    {7, "Periodically check the state of household equipment.", atMonthly, "HOME", 9},
    {8, "Spring cleaning.", atMonthly, "HOME", 12},
    {9, "Plant flowers/vegetables.", atAnnualy, "HOME", 12, 4},
    {100, "Periodic medications/vitamins.", atDaily, "HEALTH", 9},
    {101, "Fitness and sports.", atDaily, "GYM", 19, 0, 0, -1, -1, "0101011"},
    {102, "Do eye exercises.", atRegular, "HEALTH", -1, 0, 1, ruHours},
    {103, "Take a break from your computer.", atRegular, "HEALTH", -1, 0, 5, ruHours},
    {104, "Periodical medical examination.", atAnnualy, "HEALTH", 9},
    {105, "Routine visit to the dentist.", atAnnualy, "HEALTH", 9},
    {106, "Extend health insurance.", atAnnualy, "HEALTH", 9},
    {200, "Lunch.", atDaily, "HAMBURGER", 13, 0, 0, -1, -1, "0000011"},
    {201, "Time to go home.", atDaily, "HOME", 19, 0, 0, -1, -1, "0000011"},
    {202, "Back up important data.", atMonthly, "WARNING", 9},
    {203, "Periodic conferences.", atMonthly, "WORK", 9},
    {204, "Calling customers.", atDaily, "PHONE2", 10, 0, 0, -1, -1, "1101111"},
    {205, "Report on work.", atMonthly, "WORK", 9},
    {206, "Salary.", atMonthly, "MONEY", 16},
    {207, "Other periodical events.", atMonthly, "WORK", 9},
    {208, "Renew domain name.", atAnnualy, "WARNING", 9},
    {300, "Pay the rent.", atMonthly, "HOME", 12},
    {301, "Pay for internet, TV, etc...", atMonthly, "MONEY", 12},
    {302, "Tax on car.", atAnnualy, "CAR", 9},
    {303, "Tax on home.", atAnnualy, "MONEY", 9},
    {304, "Tax report.", atAnnualy, "WARNING", 9},
    {400, "Car maintenance.", atAnnualy, "CAR", 9},
    {401, "Extend insurance.", atAnnualy, "CAR", 9},
    {402, "Renew a driver's license.", atOnce, "CAR", 9},
};

} // namespace

std::span<const char *const> WizardCategories() { return kCategories; }

std::span<const WizardPreset> WizardPresets() { return kPresets; }

const WizardPreset *FindWizardPreset(int code) {
    // A linear search over the 34 rows. Codes are unique in the table, so the first match is the
    // only one.
    for (const WizardPreset &p : kPresets)
        if (p.code == code)
            return &p;
    return nullptr;
}

void ApplyWizardPreset(const WizardPreset &preset, const QString &caption, AlarmFormValues &v) {
    v.type = preset.type;
    v.icon = QLatin1String(preset.icon);
    v.message = caption;
    // Traced for code 3, "Water the flowers": hour -1 and month 0 leave the time and month alone,
    // count 2 in ruDays makes the alarm repeat every two days, and start hour 12 sets the start to
    // 12:00 and marks it as edited.
    if (preset.hour >= 0)
        v.time = QTime(preset.hour, 0);
    if (preset.month > 0)
        v.annualMonth = preset.month;
    if (preset.regularCount > 0) {
        v.regularCount = preset.regularCount;
        v.regularUnit = preset.regularUnit;
    }
    if (preset.startHour >= 0) {
        v.regularFromTime = QTime(preset.startHour, 0);
        v.isEditedFromTime = true;
    }
    // Reads at most seven characters and stops at the string's end, so the empty default unticks
    // nothing. Only a '1' changes a day, setting it to '0'; a '0' leaves the day alone. "0000011"
    // unticks indexes 5 and 6; "0101011" unticks 1, 3, 5 and 6.
    for (int day = 0; day < 7 && preset.untick[day]; ++day)
        if (preset.untick[day] == '1')
            v.days[day] = QLatin1Char('0');
}

} // namespace tikvane
