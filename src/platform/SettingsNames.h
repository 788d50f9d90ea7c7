// Names of the stored settings. Per-user integers live in section "Settings"
// of the program's user store; "BackupDir" lives in the machine-wide store.
#pragma once

namespace torv {

inline constexpr char kCompanyName[] = "Corvel and Ostrin";
inline constexpr char kProductName[] = "TORV";
inline constexpr char kSettingsSection[] = "Settings";

inline constexpr char kPatientSortSetting[] = "PatientSort";
inline constexpr int kPatientSortDefault = 2;
inline constexpr char kChartLinesSetting[] = "ChartLines";
inline constexpr int kChartLinesDefault = 1;
inline constexpr char kCurrentVersionSetting[] = "CurrentVersion";
inline constexpr int kCurrentVersionDefault = 0;
inline constexpr char kBackupDirSetting[] = "BackupDir";

// Set while a test section holds the workstation locked; found set at start-up
// it means the program did not get to undo the lock, so start-up undoes it.
inline constexpr char kLockInForceSetting[] = "LockdownInForce";

}  // namespace torv
