rd /s /q c:\out\sub
del /s /q c:\w\in\*.*
md c:\gone\x
del c:\w\file.txt
rd /s /q c:\to-w
del /s /q c:\w\s\up\*
rd /s /q c:\..\..\p1
