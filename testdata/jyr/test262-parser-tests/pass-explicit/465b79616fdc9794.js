var ℘℘;
