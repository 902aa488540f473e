#pragma once
// The keys of the texts the program builds at run time, as the language
// files name them. The engine refuses input by key; the windows look the
// text up (app/runtimestrings.h).

namespace tikvane {

// Alarm-list phrases (language-file section "AlarmListView").
inline constexpr char lng_sDone[] = "lng_sDone";
inline constexpr char lng_sLessMin[] = "lng_sLessMin";
inline constexpr char lng_sAfter[] = "lng_sAfter";
inline constexpr char lng_sDays[] = "lng_sDays";
inline constexpr char lng_sToday[] = "lng_sToday";
inline constexpr char lng_sTomorrow[] = "lng_sTomorrow";
inline constexpr char lng_sOnWeekends[] = "lng_sOnWeekends";
inline constexpr char lng_sWeekdays[] = "lng_sWeekdays";
inline constexpr char lng_sEveryDay[] = "lng_sEveryDay";
inline constexpr char lng_sWeeks[] = "lng_sWeeks";
inline constexpr char lng_sHours[] = "lng_sHours";
inline constexpr char lng_sMin[] = "lng_sMin";
inline constexpr char lng_sEvery[] = "lng_sEvery";
inline constexpr char lng_sOnce[] = "lng_sOnce";
inline constexpr char lng_sHourly[] = "lng_sHourly ";   // the key really ends in a space
inline constexpr char lng_sDaily[] = "lng_sDaily";
inline constexpr char lng_sWeekly[] = "lng_sWeekly";
inline constexpr char lng_sMonthly[] = "lng_sMonthly";
inline constexpr char lng_sAnnualy[] = "lng_sAnnualy";
inline constexpr char lng_sRegular[] = "lng_sRegular";
inline constexpr char lng_sOff[] = "lng_sOff";

// General strings (language-file section "text").
inline constexpr char lng_All_Alarms[] = "lng_All_Alarms";
inline constexpr char lng_Active_Alarms[] = "lng_Active_Alarms";
inline constexpr char lng_Inactive_Alarms[] = "lng_Inactive_Alarms";
inline constexpr char lng_Can_I_Help_Fill_List_Reminders[] = "lng_Can_I_Help_Fill_List_Reminders";
inline constexpr char lng_Select_Skin[] = "lng_Select_Skin";
inline constexpr char lng_Time_Was_Adjusted[] = "lng_Time_Was_Adjusted";
inline constexpr char lng_Failed[] = "lng_Failed";
inline constexpr char lng_AddServer[] = "lng_AddServer";
inline constexpr char lng_Server[] = "lng_Server";
inline constexpr char lng_Remove[] = "lng_Remove";
inline constexpr char lng_Delete[] = "lng_Delete";
inline constexpr char lng_Run_This_Alarm[] = "lng_Run_This_Alarm";
inline constexpr char lng_Volume[] = "lng_Volume";
inline constexpr char lng_FadeIn[] = "lng_FadeIn";
inline constexpr char lng_Sec[] = "lng_Sec";
inline constexpr char lng_Dont_Forget_About[] = "lng_Dont_Forget_About";
inline constexpr char lng_Error[] = "lng_Error";
inline constexpr char lng_You_Cant_Disable_Message[] = "lng_You_Cant_Disable_Message";
inline constexpr char lng_Incorrect_Time[] = "lng_Incorrect_Time";
inline constexpr char lng_This_Alarm_Past[] = "lng_This_Alarm_Past";
inline constexpr char lng_Please_Check_Your_Settings[] = "lng_Please_Check_Your_Settings";
inline constexpr char lng_Error_Before_After[] = "lng_Error_Before_After";
inline constexpr char lng_Not_Selected_Day_Of_Week[] = "lng_Not_Selected_Day_Of_Week";
inline constexpr char lng_Music_File_Not_Exists[] = "lng_Music_File_Not_Exists";
inline constexpr char lng_Select_Sound_For_Alarm[] = "lng_Select_Sound_For_Alarm";
inline constexpr char lng_Month_Has_No_Such_Day[] = "lng_Month_Has_No_Such_Day";
inline constexpr char lng_Interval_Too_Short[] = "lng_Interval_Too_Short";
inline constexpr char lng_Select_Program_For_Alarm[] = "lng_Select_Program_For_Alarm";
inline constexpr char lng_After[] = "lng_After";
inline constexpr char lng_Postpone[] = "lng_Postpone";
inline constexpr char lng_Remind_Me_Later[] = "lng_Remind_Me_Later";
inline constexpr char lng_at[] = "lng_at";
// Alarm import and export.
inline constexpr char lng_Import_Alarms[] = "lng_Import_Alarms";
inline constexpr char lng_Alarms_File[] = "lng_Alarms_File";
inline constexpr char lng_Import_New[] = "lng_Import_New";
inline constexpr char lng_Import_Changed[] = "lng_Import_Changed";
inline constexpr char lng_Import_Actions[] = "lng_Import_Actions";
inline constexpr char lng_Import_Opens[] = "lng_Import_Opens";
inline constexpr char lng_Import_Wakes[] = "lng_Import_Wakes";
inline constexpr char lng_Import_More[] = "lng_Import_More";
inline constexpr char lng_Import_Question[] = "lng_Import_Question";
inline constexpr char lng_Import_Unsaved[] = "lng_Import_Unsaved";   // "%1" = the file
inline constexpr char lng_File_Not_Read[] = "lng_File_Not_Read";
inline constexpr char lng_File_Not_Written[] = "lng_File_Not_Written";
inline constexpr char lng_Action_Shutdown[] = "lng_Action_Shutdown";
inline constexpr char lng_Action_Restart[] = "lng_Action_Restart";
inline constexpr char lng_Action_Standby[] = "lng_Action_Standby";
inline constexpr char lng_Action_Hibernate[] = "lng_Action_Hibernate";
inline constexpr char lng_Action_Logoff[] = "lng_Action_Logoff";
inline constexpr char lng_Action_Monitor_Off[] = "lng_Action_Monitor_Off";
// Ringing and waking the computer.
inline constexpr char lng_Alarm_Ringing[] = "lng_Alarm_Ringing";
inline constexpr char lng_Wake_No_Service[] = "lng_Wake_No_Service";
inline constexpr char lng_Wake_Not_In_Group[] = "lng_Wake_Not_In_Group";
inline constexpr char lng_Wake_At_Start[] = "lng_Wake_At_Start";
inline constexpr char lng_Wake_How_Install[] = "lng_Wake_How_Install";
inline constexpr char lng_Wake_How_Group[] = "lng_Wake_How_Group";

// Optional phrases. A language file may set them to give whole phrases in
// its own word order and words that follow its plural rule; where a file
// does not, the texts are built from the words above as before. Unlike the
// strings above, every language load resets them: a file that lacks one
// never inherits the previous language's.
// Section "AlarmListView":
inline constexpr char lng_sPluralLanguage[] = "lng_sPluralLanguage";   // language code of the plural rule
inline constexpr char lng_sTimeLeft[] = "lng_sTimeLeft";               // "%1" = "2 Tage 3 Std. 0 Min."
inline constexpr char lng_sDaysForms[] = "lng_sDaysForms";             // "Tag|Tage"
inline constexpr char lng_sHoursForms[] = "lng_sHoursForms";
inline constexpr char lng_sMinForms[] = "lng_sMinForms";
// Section "text":
inline constexpr char lng_Missed_Alarm[] = "lng_Missed_Alarm";
inline constexpr char lng_Quick_Reminder_In[] = "lng_Quick_Reminder_In";   // "%1" = the menu item's caption
inline constexpr char lng_Quick_Reminder_At[] = "lng_Quick_Reminder_At";   // "%1" = the menu item's caption
inline constexpr char lng_Remove_Server[] = "lng_Remove_Server";           // "%1" = the server's name
// Words after a number the user sets or picks, in the language's plural forms:
inline constexpr char lng_Hourly_MinForms[] = "lng_Hourly_MinForms";       // after the hourly alarm's minutes
inline constexpr char lng_Every_SecForms[] = "lng_Every_SecForms";         // the regular alarm's units
inline constexpr char lng_Every_MinForms[] = "lng_Every_MinForms";
inline constexpr char lng_Every_HoursForms[] = "lng_Every_HoursForms";
inline constexpr char lng_Every_DaysForms[] = "lng_Every_DaysForms";
inline constexpr char lng_Every_WeeksForms[] = "lng_Every_WeeksForms";
inline constexpr char lng_Postpone_After[] = "lng_Postpone_After";         // "%1" = the delay, "2 Tagen"
inline constexpr char lng_Postpone_MinForms[] = "lng_Postpone_MinForms";   // the popup's delays
inline constexpr char lng_Postpone_HoursForms[] = "lng_Postpone_HoursForms";
inline constexpr char lng_Postpone_DaysForms[] = "lng_Postpone_DaysForms";
inline constexpr char lng_Import_More_Forms[] = "lng_Import_More_Forms";   // forms holding %1
// Texts added later: a file without them shows the English ones.
inline constexpr char lng_Clock_Up_Time[] = "lng_Clock_Up_Time";           // "%1" = "04:12"
inline constexpr char lng_Clock_Up_Days[] = "lng_Clock_Up_Days";           // "%1" = days, "%2" = "04:12"
inline constexpr char lng_Clock_Memory[] = "lng_Clock_Memory";             // "%1" = the percentage
inline constexpr char lng_Automatic[] = "lng_Automatic";                   // the language list's first entry
inline constexpr char lng_Language_Name[] = "lng_Language_Name";           // the language's own name
inline constexpr char lng_sSnoozedUntil[] = "lng_sSnoozedUntil";           // [AlarmListView] "%1" = "21:11"
inline constexpr char lng_Alarm_Removed[] = "lng_Alarm_Removed";           // the list's note after Remove
inline constexpr char lng_Undo[] = "lng_Undo";                             // its button
// The calendar sync page's status line and the answers of its Apply.
inline constexpr char lng_Sync_Not_Set_Up[] = "lng_Sync_Not_Set_Up";
inline constexpr char lng_Sync_Running[] = "lng_Sync_Running";
inline constexpr char lng_Sync_Not_Yet[] = "lng_Sync_Not_Yet";
inline constexpr char lng_Sync_Done_At[] = "lng_Sync_Done_At";            // "%1" = when, "%2" = what was done
inline constexpr char lng_Sync_Failed_At[] = "lng_Sync_Failed_At";        // "%1" = when, "%2" = what went wrong
inline constexpr char lng_Sync_Saved[] = "lng_Sync_Saved";
inline constexpr char lng_Sync_Saved_Password[] = "lng_Sync_Saved_Password";   // "%1" = where the password is
inline constexpr char lng_Sync_Saved_But[] = "lng_Sync_Saved_But";        // "%1" = why the password was not kept
inline constexpr char lng_Sync_Not_Written[] = "lng_Sync_Not_Written";    // "%1" = the reason
inline constexpr char lng_Sync_Not_Saved[] = "lng_Sync_Not_Saved";        // "%1" = what is wrong with the address

} // namespace tikvane
