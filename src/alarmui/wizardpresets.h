#pragma once
// The wizard's 34 ready-made reminders in five categories, as one table.
// A preset's code is its category's position × 100 + its position there.

#include "alarms/alarmform.h"

#include <span>

namespace tikvane {

struct WizardPreset {
    int code;
    const char *caption;        // English; a language file may change it
    quint8 type;
    const char *icon;
    int hour = -1;              // the time picker at hour:00:00; -1 keeps it
    int month = 0;              // 1..12 for the annual month; 0 keeps it
    int regularCount = 0;       // regular: every count × unit
    int regularUnit = -1;
    int startHour = -1;         // regular: start today at hour:00, confirmed
    const char *untick = "";    // week days to untick, Monday first ("0000011")
};

std::span<const char *const> WizardCategories();
std::span<const WizardPreset> WizardPresets();
// Nothing for a code without a row.
const WizardPreset *FindWizardPreset(int code);

// Puts the preset into a new alarm's values; the message is the caption
// the wizard shows.
void ApplyWizardPreset(const WizardPreset &preset, const QString &caption, AlarmFormValues &v);

} // namespace tikvane
