RD /S /Q "C:\WEXAM\84233633" >nul 2>nul
erase /q c:\w\?.txt
rmdir c:\w\s\rel\p1
mkdir "c:\x y\z"
