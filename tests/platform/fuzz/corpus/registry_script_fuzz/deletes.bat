reg delete "HKLM\SYSTEM\CurrentControlSet\Control\TimeZoneInformation" /v TimeZoneKeyName /f
reg delete HKLM\SYSTEM\CurrentControlSet\Services\W32Time\Parameters /va /f
reg delete HKLM\SYSTEM\CurrentControlSet\Services /f
