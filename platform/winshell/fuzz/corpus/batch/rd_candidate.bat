rd /s /q c:\wExam\84233633
