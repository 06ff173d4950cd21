reg add HKLM\Software\T /v D /t REG_DWORD /d 0x10 /f
reg add HKLM\Software\T /v Q /t REG_QWORD /d 18446744073709551615 /f
reg add HKLM\Software\T /v B /t REG_BINARY /d 0aff /f
reg add HKLM\Software\T /v M /t REG_MULTI_SZ /d a\0b /f
reg add HKLM\Software\T /v S /t REG_MULTI_SZ /s # /d a#b /f
reg add HKLM\Software\T /v E /t REG_EXPAND_SZ /d %TEMP% /f
reg add HKLM\Software\T /ve /d "x \"y\"" /f
