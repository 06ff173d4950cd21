cd \
reg add "HKLM\SYSTEM\CurrentControlSet\Control\TimeZoneInformation" /v DynamicDaylightTimeDisabled /t REG_SZ /d "1" /f 
reg add "HKLM\SYSTEM\CurrentControlSet\Services\W32Time\Parameters" /v Type /t REG_SZ /d "NoSync" /f
REG delete "HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\DateTime\Servers" /f
REG add "HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\DateTime\Servers" /v 0 /t REG_SZ /d "0" /f
REG add "HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\DateTime\Servers" /t REG_SZ /d "0" /f
