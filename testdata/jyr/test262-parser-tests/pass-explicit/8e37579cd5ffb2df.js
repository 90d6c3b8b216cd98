var [...a] = (b);
