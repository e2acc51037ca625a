@echo off
md c:\wExam\a\b
del /s /q c:\w\*.tmp
rd c:\w\s\t
rem done
